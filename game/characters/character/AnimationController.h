#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/framework/save/ISaved.h"

namespace engine {
class Animator;
}

namespace Ostrel::Character {

// The only writer of a human character's skeletal animator (found among the
// character's children when created). This form drives the poses the
// character controller asks for: stun, hit reaction, the aiming blend, being
// carried, carrying a body or a box, sitting on a seat. Parameter and state
// names are the animator contract: bools "Stunned", "OnSeat", "CaryingBody",
// "CariedBody"; float "Aim"; triggers "Impact", "Instant"; the layer
// "CarryBox"; the base-layer state "Move" (locomotion).
//
// Without an animator every operation only records what it must (Stunned)
// and does nothing else; a missing animator is a warning naming the object
// when created. Main thread only.
class AnimationController final : public engine::Behaviour, public GameSave::ISaved {
public:
    static constexpr std::string_view MoveState = "Move";

    // Seconds of a full aiming blend (0 to 1 or back), > 0.
    float AimTransitionTime = 0.25f;
    // Saved: the last stun state passed to SetStunnned.
    bool Stunned = false;

    // The animator, or null.
    [[nodiscard]] engine::Animator* Animator() const;
    // The animator is bound to a controller.
    [[nodiscard]] bool Initialized() const;
    // The base layer plays "Move" and is not in a transition.
    [[nodiscard]] bool IsInMoveState() const;
    // The animator's controller has a base-layer state "Move", so that a
    // character getting up can arrive in it.
    [[nodiscard]] bool HasMoveState() const;

    // Stun pose: records `value`, leaves the aiming pose when stunned, jumps
    // straight into the new pose ("Instant") when `immediate` and the pose
    // differs; waking also clears the seat pose.
    void SetStunnned(bool value, bool immediate);
    // Hit reaction.
    void Impact();
    // The aiming blend to 1 (start) or 0 (stop); `immediate` sets the end at
    // once.
    void StartBattleMode(bool immediate);
    void StopBattleMode(bool immediate);
    // Carried by another character: "CariedBody" = value, seat pose cleared.
    void SetCaried(bool value);
    // Carrying a body: "CaryingBody" = value.
    void SetCarying(bool value);
    // Fades the "CarryBox" layer in (value) or out over 0.25 s; `immediate`
    // sets the target weight at once.
    void SetCarryBox(bool value, bool immediate);
    // Sitting in a seat-like hiding place: "OnSeat" = true.
    void PutOnSeat();

    // The restored Stunned reaches the animator when it is initialised.
    void OnLoad() override {}

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
    void Start() override;

private:
    static constexpr float kCarryBoxFadeTime = 0.25f;

    void SwitchBattleMode(bool value);
    engine::Routine AimBlend(float target);
    engine::Routine CarryBoxFade(float initial, float target);
    engine::Routine ApplyStunWhenReady();

    engine::Ref<engine::Animator> animator_;
    engine::RoutineHandle switchBattleModeTask_;
};

}  // namespace Ostrel::Character
