#pragma once

#include <vector>

#include "engine/animation/AnimatorController.h"

namespace engine {

// The current values of a controller's parameters, by parameter index.
// Indices must be below the controller's parameter count; the animator
// checks names and types before it gets here.
class AnimatorParameters {
public:
    // Every parameter at its default (triggers unset); none without a controller.
    void Reset(const AnimatorController* controller);

    [[nodiscard]] float Float(int index) const { return values_[index].f; }
    [[nodiscard]] int Int(int index) const { return values_[index].i; }
    // Bools and triggers.
    [[nodiscard]] bool Bool(int index) const { return values_[index].b; }
    void SetFloat(int index, float value) { values_[index].f = value; }
    void SetInt(int index, int value) { values_[index].i = value; }
    void SetBool(int index, bool value) { values_[index].b = value; }

    // Whether a resolved condition holds.
    [[nodiscard]] bool Test(const AnimatorCondition& condition) const;
    // Unsets the triggers a transition tests.
    void ConsumeTriggers(const AnimatorStateTransition& transition);

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };

    const AnimatorController* controller_ = nullptr;  // the animator keeps it alive
    std::vector<Value> values_;
};

}  // namespace engine
