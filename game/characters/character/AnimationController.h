#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "game/characters/character/IDLEStates.h"
#include "game/framework/save/ISaved.h"

namespace engine {
class AnimationClip;
class Animator;
class AnimatorOverrideController;
class Renderer;
class RuntimeAnimatorController;
class Transform;
}  // namespace engine

struct CoupledAnimationSet;

namespace Ostrel {
class CharacterController;
}

namespace Ostrel::Character {

class IdleHelper;
class MovementController;

// The only writer of a human character's skeletal animator (found among the
// character's children when created). It turns the movement velocity into
// the locomotion blend ("Speed", "Strafe"), blends the aiming pose ("Aim"),
// twists the spine bone "Bip001 Spine" towards the look direction while
// standing, plays idles, look-arounds, stun, carrying and seat poses, swaps
// clips into the animator's override slots (weapon sets, interaction and
// silent-kill clips) and runs the interaction and silent-kill choreographies
// (AnimationControllerChoreography.cpp). The parameter, state, layer and
// slot names are the human animator's contract (Animation/README.md).
//
// Off screen (the character's mesh is seen by no camera) the locomotion
// parameters and the spine twist are not written; the animator itself keeps
// playing, so every wait on its states ends the same on screen, off screen
// and headless. A character without a mesh counts as on screen.
//
// Without an animator every operation only records what it must (Stunned)
// and does nothing else; a missing animator is a warning naming the object
// when created. Waits on the animator's states end with a warning naming the
// object when it has no animator or its controller lacks the state. Main
// thread only.
class AnimationController final : public engine::Behaviour, public GameSave::ISaved {
public:
    static constexpr std::string_view MoveState = "Move";
    static constexpr std::string_view InteractState = "Interact";
    static constexpr std::string_view SpineBoneName = "Bip001 Spine";
    static constexpr std::string_view RootBoneName = "Bip001 Pelvis";
    static constexpr float MovementAnimationPlaybackSpeed = 1.2f;
    // Seconds of the alignment before an interaction and a silent kill.
    static constexpr float InteractionAdjustTime = 0.25f;
    static constexpr float SilentKillAdjustTime = 0.25f;

    // Seconds of a full aiming blend (0 to 1 or back), > 0.
    float AimTransitionTime = 0.25f;
    // Saved: the last stun state passed to SetStunnned.
    bool Stunned = false;

    // ---- companions and bones (null when absent) ----
    [[nodiscard]] engine::Animator* Animator() const;
    [[nodiscard]] engine::Transform* RootBone() const;
    [[nodiscard]] engine::Transform* SpineBone() const;
    [[nodiscard]] CharacterController* Character() const;
    [[nodiscard]] MovementController* Movement() const;

    // ---- state queries (base layer) ----
    // The animator is bound to a controller.
    [[nodiscard]] bool Initialized() const;
    [[nodiscard]] bool IsTransition() const;
    // Not in a transition and the current state is "Move" / "Interact".
    [[nodiscard]] bool IsInMoveState() const;
    [[nodiscard]] bool IsInInteractionState() const;
    // The current state is "Unstun", "Stun", "Hit", "IdleSwitcher"
    // (transitions not tested).
    [[nodiscard]] bool IsInStandingUp() const;
    [[nodiscard]] bool IsInStun() const;
    [[nodiscard]] bool IsInHit() const;
    [[nodiscard]] bool IsInIdleSwitcher() const;
    // The animator's controller has a base-layer state of this name.
    [[nodiscard]] bool HasState(std::string_view state) const;
    [[nodiscard]] bool HasMoveState() const { return HasState(MoveState); }
    // The current "Aim", 0 without an animator.
    [[nodiscard]] float AimTransition() const;
    // Whether the torso twist may run.
    [[nodiscard]] bool UpdateTorso() const { return updateTorso_; }
    void SetUpdateTorso(bool value) { updateTorso_ = value; }
    // The IdleHelper's flag; false (and writes ignored) without one.
    [[nodiscard]] bool IdleEnd() const;
    void SetIdleEnd(bool value);
    // The horizontal unit look direction last set (zero until then).
    [[nodiscard]] engine::Vector3 CurrentLookDirection() const { return currentLookDirection_; }

    // ---- poses ----
    // "CurrentIdle" = state; `NoEndIdle` has no effect.
    void PlayIdle(IDLEStates state, bool NoEndIdle);
    // "CurrentIdle" = -1.
    void StopIdle();
    // Look-around at a random speed in [0.9, 1.1] from a random offset in
    // [0, 4] s; nothing while one plays.
    void StartLookAround();
    void StopLookAround();
    // One shot; a hit reaction.
    void Fire();
    void Impact();
    // The direction flattened to the horizontal and normalised.
    void SetLookDirection(const engine::Vector3& direction);
    // The aiming blend to 1 (start) or 0 (stop); `immediate` sets the end at
    // once.
    void StartBattleMode(bool immediate);
    void StopBattleMode(bool immediate);
    // Restarts the aiming blend towards 1 (true) or 0 (false).
    void SwitchBattleMode(bool value);
    // Stun pose: records `value`, leaves the aiming pose when stunned, jumps
    // straight into the new pose ("Instant") when `immediate` and the pose
    // differs; waking also clears the seat pose.
    void SetStunnned(bool value, bool immediate);
    // Carrying a body: "CaryingBody" = value.
    void SetCarying(bool value);
    // Carried by another character: "CariedBody" = value, seat pose cleared;
    // the torso twist is off for a dead character, else while carried.
    void SetCaried(bool value);
    // Sitting in a seat-like hiding place: "OnSeat" = true.
    void PutOnSeat();
    // Fades the "CarryBox" layer in (value) or out over 0.25 s; `immediate`
    // sets the target weight at once.
    void SetCarryBox(bool value, bool immediate);

    // ---- clip swaps ----
    // A new override controller of the authored controller carrying every
    // override of the authored one and of the one assigned last. Null
    // without an animator or an authored controller.
    [[nodiscard]] std::shared_ptr<engine::AnimatorOverrideController> GetOverrideController() const;
    // Puts the named weapon set of AnimationConfig into the aimed slots; a
    // name no set bears (or a missing configuration) changes nothing.
    void ApplyWeaponAnimationSet(std::string_view name);
    // The override controller assigned last, or null.
    [[nodiscard]] const std::shared_ptr<engine::AnimatorOverrideController>& CurrentOverrides()
        const {
        return animationController_;
    }

    // ---- choreography ----
    // Aligns the character with `transform` (none: no alignment), plays
    // `animation` in the "Interact" slot with the 3D sound `soundName` (empty:
    // none) and gives control back at 90 % of the clip, then calls
    // `callback` (may be empty). While one runs, a second call only calls its
    // callback at once and returns an empty handle. Movement and interaction
    // are switched off meanwhile and back on only for a character neither
    // stunned nor dead.
    engine::RoutineHandle Interact(engine::Transform* transform,
                                   std::shared_ptr<engine::AnimationClip> animation,
                                   std::string soundName, std::function<void()> callback);
    // Blends position and rotation to `target`'s over InteractionAdjustTime
    // with a smooth step; ends at once when `target` is gone.
    engine::Routine AdjustPosition(engine::Transform* target);
    // Run on the killer with the victim's controller: turns and moves both
    // into place over SilentKillAdjustTime, then plays a random pair of the
    // back (killer behind) or front list. `stopDistance` in metres between
    // them; `behindObstacle`: the killer stays and the victim is brought to
    // it. An empty list is a warning and plays no kill; a victim gone
    // mid-way ends the routine.
    engine::Routine SilentKillTask(AnimationController* target, float stopDistance,
                                   bool behindObstacle);
    // The killer's (victim false) or victim's clip of `anim` into its slot.
    void PepareSilentKill(bool victim, const CoupledAnimationSet& anim);
    // Triggers the paired clip; the victim is also left stunned.
    void PerformSilentKill(bool victim);
    // Whether an interaction routine runs.
    [[nodiscard]] bool IsInteracting() const { return interactTask_.IsRunning(); }

    // The restored Stunned reaches the animator when it is initialised.
    void OnLoad() override {}

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update | engine::UpdatePhases::Late;
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    static constexpr float kCarryBoxFadeTime = 0.25f;

    engine::Routine AimBlend(float target);
    engine::Routine CarryBoxFade(float initial, float target);
    engine::Routine ApplyStunWhenReady();
    engine::Routine InteractRoutine(engine::Ref<engine::Transform> transform,
                                    std::shared_ptr<engine::AnimationClip> animation,
                                    std::string soundName, std::function<void()> callback);
    // Waits until the base layer plays `state` out of a transition; ends at
    // once with a warning when the animator or the state is missing, and
    // when the animator goes away meanwhile.
    engine::Routine WaitForState(std::string_view state);
    // A uniformly random pair of the back or front list; none (with a
    // warning naming the list) when the list is empty or the configuration
    // is missing.
    [[nodiscard]] std::optional<CoupledAnimationSet> ChooseSilentKill(bool backKill) const;
    void FindCompanions();
    void Assign(std::shared_ptr<engine::AnimatorOverrideController> overrides);
    [[nodiscard]] bool MeshVisible() const;
    [[nodiscard]] bool InBaseState(std::string_view state) const;
    void UpdateLocomotion(engine::Animator& animator);
    void TwistTorso();

    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Transform> rootBone_;
    engine::Ref<engine::Transform> spineBone_;
    engine::Ref<MovementController> movement_;
    engine::Ref<CharacterController> character_;
    engine::Ref<IdleHelper> idleHelper_;
    engine::Ref<engine::Renderer> mesh_;
    bool hasMesh_ = false;
    std::shared_ptr<engine::RuntimeAnimatorController> baseController_;
    std::shared_ptr<engine::AnimatorOverrideController> animationController_;
    engine::Vector3 currentLookDirection_;
    float forwardVelocity_ = 0.0f;
    float rightVelocity_ = 0.0f;
    bool updateTorso_ = true;
    engine::RoutineHandle interactTask_;
    engine::RoutineHandle switchBattleModeTask_;
};

}  // namespace Ostrel::Character
