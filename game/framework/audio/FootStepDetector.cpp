/*
 * Filters named animation events down to one stream of steps. ReceiveMessage routes the event to
 * FootStep, which drops those from clips that do not dominate the blend, has ParseStep split the
 * parameter, and raises OnStep for its subscribers.
 */
#include "game/framework/audio/FootStepDetector.h"

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Message.h"
#include "game/framework/audio/IDistanceSwitch.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<FootStepDetector>("FootStepDetector")
        .Base<engine::Behaviour>()
        .Field("DefaultStepGroup", &FootStepDetector::DefaultStepGroup);
    return true;
}();

}  // namespace

void FootStepDetector::Start() {
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    if (auto* distanceSwitch = GetComponentInParent<IDistanceSwitch>()) {
        distanceSwitch->AddSwitchedComponent(*this);
    }
}

bool FootStepDetector::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
    static const engine::MessageTable<FootStepDetector> table{
        {std::string(kEventName), &FootStepDetector::FootStep}};
    // Names missing from the table fall through to the base class, so other messages still get
    // handled.
    return table.Dispatch(*this, name, arg) || engine::Behaviour::ReceiveMessage(name, arg);
}

void FootStepDetector::FootStep(const engine::AnimationEvent& event) {
    engine::Animator* model = animator.Get();
    // Messages can arrive while the component is disabled, so this check is what silences a
    // detector that has been switched off.
    if (!IsActiveAndEnabled() || model == nullptr) {
        return;
    }
    // The dominant clip with steps: the first of the greatest weight.
    const engine::AnimatorClipInfo* dominant = nullptr;
    const std::vector<engine::AnimatorClipInfo> clips = model->GetCurrentAnimatorClipInfo(0);
    for (const engine::AnimatorClipInfo& info : clips) {
        // Clips without step events never compete: idle at 0.8 and walk at 0.2 leave walk
        // dominant. The strict comparison keeps the first of two equal weights.
        if (info.clip && info.clip->HasEvent(kEventName) &&
            (dominant == nullptr || info.weight > dominant->weight)) {
            dominant = &info;
        }
    }
    // With walk at 0.6 and run at 0.4, events from run are dropped, so a blend does not double the
    // steps.
    if (dominant == nullptr || event.animatorClipInfo.clip != dominant->clip ||
        dominant->weight < kMinWeight) {
        return;
    }
    std::string leg;
    std::string group;
    ParseStep(event.stringParameter, DefaultStepGroup, leg, group);
    OnStep.Invoke(leg, group);
}

void FootStepDetector::ParseStep(std::string_view parameter, const std::string& defaultGroup,
                                 std::string& leg, std::string& group) {
    std::vector<std::string_view> parts;
    // For "R_heavy" (7 characters) the separator at 1 yields "R" and start 2; no further separator
    // gives end 7, "heavy" and start 8, which ends the loop. A missing separator is clamped to the
    // size.
    for (std::size_t start = 0; start <= parameter.size();) {
        const std::size_t end = std::min(parameter.find('_', start), parameter.size());
        if (end > start) {
            parts.push_back(parameter.substr(start, end - start));
        }
        start = end + 1;
    }
    // Built as new strings and moved in: assigning short literals in place
    // trips a false overlap warning of the optimiser.
    leg = std::string(parts.empty() ? std::string_view("L") : parts[0]);
    // Parts after the second are ignored.
    group = parts.size() > 1 ? std::string(parts[1]) : std::string(defaultGroup);
}
