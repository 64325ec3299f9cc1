#pragma once

#include <string>
#include <string_view>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

// Turns the "FootStep" animation events of a character's walk cycle into
// steps. On the object with the character's animator; during a blend only
// the dominant clip with steps (the greatest weight on layer 0 among the
// clips that carry "FootStep" events, at least kMinWeight) makes steps.
//
// The events reach it by name with the event itself as their argument
// (clip events authored with "argument": "Event"), so that it knows the
// clip each comes from. The event's string parameter is empty, a leg ("L",
// "R") or a leg and a step group joined by "_" ("R_heavy").
//
// When it starts it joins the distance switch on its object or above it
// (IDistanceSwitch), so that distant characters make no steps.
//
// Authored type "FootStepDetector": DefaultStepGroup.
class FootStepDetector final : public engine::Behaviour {
public:
    static constexpr std::string_view kEventName = "FootStep";
    static constexpr float kMinWeight = 0.1f;

    // Raised once per accepted step with (leg, group).
    engine::Event<const std::string&, const std::string&> OnStep;
    // The group of steps whose event names none.
    std::string DefaultStepGroup = "normal";
    // The model's animator, found on the detector's object when it starts.
    engine::Ref<engine::Animator> animator;

    // The animation event handler: filters the event and raises OnStep.
    void FootStep(const engine::AnimationEvent& event);

    // The leg and group of an event's string parameter: split at "_" with
    // empty parts dropped, the first part is the leg and a second the
    // group; without parts, leg "L" and `defaultGroup`.
    static void ParseStep(std::string_view parameter, const std::string& defaultGroup,
                          std::string& leg, std::string& group);

    bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Start() override;
};
