#pragma once

#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

// A noise bait placed in the level. After Delay seconds it makes the noise
// BaltNoise (SonicManager) every Interval seconds, lowering Duration by
// Interval each time, until Duration is spent; then it sets its animator's
// trigger "Take". A guard touching it (a trigger contact entered by an
// object carrying a character that is not dead, not stunned and not the
// local player) raises the alert (SecurityManager::OnGuardDetectBait) and,
// DeactivationTime seconds later, sets "Take" too; every such contact does
// both again. The take animation ends by calling OnDeactivationFinish
// (the animation event of that name), which destroys the bait.
//
// All waits are in scaled seconds. A bait without an animator is a warning
// naming its object, and "Take" then destroys the bait at once. An Interval
// of 0 or less would make every noise of Duration in one frame: it is a
// warning and the bait makes one noise.
//
// Authored type "BaitNoise"; fields "Duration", "Interval", "Delay",
// "DeactivationTime" (seconds).
class BaitNoise final : public engine::Behaviour {
public:
    static constexpr std::string_view kTakeTrigger = "Take";

    float Duration = 0.0f;
    float Interval = 1.0f;
    float Delay = 0.0f;
    float DeactivationTime = 0.0f;

    // Destroys the bait's object.
    void OnDeactivationFinish();

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

private:
    engine::Routine Emitter();
    engine::Routine Deactivate();
    void Take();

    engine::Ref<engine::Animator> animator_;
};
