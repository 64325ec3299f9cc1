/*
 * Holds one value record per controller parameter, in the controller's order, so a condition's
 * parameterIndex finds both the value and its declared type. Reset has to run before values are
 * read or written by index. Test leaves triggers set and ConsumeTriggers clears them, so testing
 * several transitions does not use a trigger up.
 */
#include "engine/animation/AnimatorParameters.h"

namespace engine {

void AnimatorParameters::Reset(const AnimatorController* controller) {
    controller_ = controller;
    values_.clear();
    if (controller == nullptr) {
        return;
    }
    for (const AnimatorControllerParameter& p : controller->Parameters()) {
        Value v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.type == AnimatorControllerParameterType::Trigger ? false : p.defaultBool;
        values_.push_back(v);
    }
}

bool AnimatorParameters::Test(const AnimatorCondition& c) const {
    const Value& v = values_[c.parameterIndex];
    const bool isInt =
        controller_->Parameters()[c.parameterIndex].type == AnimatorControllerParameterType::Int;
    // Greater and Less serve ints and floats alike: an int 3 becomes 3.0 and passes Greater with
    // threshold 2.5.
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return v.b;
        case AnimatorConditionMode::IfNot:
            return !v.b;
        case AnimatorConditionMode::Greater:
            return number > c.threshold;
        case AnimatorConditionMode::Less:
            return number < c.threshold;
        case AnimatorConditionMode::Equals:
            return static_cast<float>(v.i) == c.threshold;
        case AnimatorConditionMode::NotEqual:
            return static_cast<float>(v.i) != c.threshold;
    }
    return false;
}

void AnimatorParameters::ConsumeTriggers(const AnimatorStateTransition& transition) {
    for (const AnimatorCondition& c : transition.conditions) {
        // Bools tested by the same transition keep their values.
        if (controller_->Parameters()[c.parameterIndex].type ==
            AnimatorControllerParameterType::Trigger) {
            values_[c.parameterIndex].b = false;
        }
    }
}

}  // namespace engine
