// The interaction and silent-kill choreographies of AnimationController:
// routines resumed once per frame that align characters, swap a clip into
// an override slot and wait on the animator's states.

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorOverrideController.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "game/characters/character/AnimationConfig.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/MovementController.h"
#include "game/framework/audio/SoundManager.h"

namespace Ostrel::Character {

namespace {

constexpr int kBaseLayer = 0;
// Seconds InteractRoutine waits for the "Interact" state to show up before it goes on anyway.
constexpr float kInteractStateTimeout = 0.5f;
// Fraction of the clip after which control returns: 1.8 s into a clip of 2 s.
constexpr float kInteractionEnd = 0.9f;

// The smooth step of how far (0..1) an alignment of `duration` s is with
// `remaining` s left.
float SmoothProgress(float remaining, float duration) {
    // The clamp matters on the last step, where `remaining` drops below zero: the progress then
    // stops at exactly 1.
    const float t = std::clamp(1.0f - remaining / duration, 0.0f, 1.0f);
    // Starts and ends with zero slope, so the motion eases in and out. Half the time gives 0.5,
    // three quarters give 0.5625 * 1.5 = 0.84.
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// Only one interaction runs at a time, because a second would replace the clip in the same slot
// and switch control back on while the first is still playing.
engine::RoutineHandle AnimationController::Interact(
    engine::Transform* transform, std::shared_ptr<engine::AnimationClip> animation,
    std::string soundName, std::function<void()> callback) {
    if (interactTask_.IsRunning()) {
        if (callback) {
            callback();
        }
        return {};
    }
    // The transform is handed over as a reference that can be tested later, since it may go away
    // while the routine is suspended.
    interactTask_ = StartRoutine(InteractRoutine(engine::Ref<engine::Transform>(transform),
                                                 std::move(animation), std::move(soundName),
                                                 std::move(callback)));
    return interactTask_;
}

engine::Routine AnimationController::InteractRoutine(
    engine::Ref<engine::Transform> transform, std::shared_ptr<engine::AnimationClip> animation,
    std::string soundName, std::function<void()> callback) {
    // An animator without a controller never plays the clip: waiting on it
    // would never end.
    if (!Initialized()) {
        // A missing animator has already been reported by Awake, so only a missing controller is
        // named here.
        if (animator_.Get() != nullptr) {
            engine::Debug::LogWarningFormat(
                "Animation of {0}: the animator has no controller; the interaction is skipped",
                GetGameObject().Name());
        }
        // Called on this path too, so that whoever waits for the end of the interaction can go on.
        if (callback) {
            callback();
        }
        co_return;
    }
    // Control is taken before the alignment, otherwise player or AI movement would compete with
    // the positions written there.
    if (MovementController* movement = movement_.Get()) {
        movement->SetMovementEnabled(false);
    }
    if (CharacterController* character = character_.Get()) {
        character->CanInteract = false;
        character->CanSilentKill = false;
    }
    // Returns without moving the character when there is no transform.
    co_await AdjustPosition(transform.Get());
    // The new controller carries the earlier overrides along, so putting in this clip keeps the
    // current weapon set. A null result leaves the previous clip in the slot.
    if (auto overrides = GetOverrideController()) {
        overrides->SetOverride("Interact", std::move(animation));
        Assign(std::move(overrides));
    }
    // Lets the newly assigned controller settle for a frame before the trigger is set on it.
    co_await engine::WaitForEndOfFrame();
    if (!soundName.empty()) {
        SoundManager::Play3DSound(soundName, GetTransform().Position(), 0, 1);
    }
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetTrigger("Interact");
    }
    // Gives the animator a frame to react to the trigger before its state is examined.
    co_await engine::WaitForEndOfFrame();
    const float started = engine::Time::CurrentTime();
    // Three ways out: the animator is gone, the state has been reached, or the time limit has
    // passed. The limit keeps a trigger that led nowhere from holding the character without
    // control.
    co_await engine::WaitUntil([this, started] {
        return !Initialized() || IsInInteractionState() ||
               engine::Time::CurrentTime() - started > kInteractStateTimeout;
    });
    // NormalizedTime counts in clip lengths, so the threshold works for clips of any duration.
    // Testing Initialized first also protects the access to `animator`, which is null once the
    // animator has gone.
    co_await engine::WaitUntil([this] {
        const engine::Animator* animator = animator_.Get();
        return !Initialized() ||
               animator->GetCurrentAnimatorStateInfo(kBaseLayer).NormalizedTime() >=
                   kInteractionEnd;
    });
    if (Initialized()) {
        animator_.Get()->SetTrigger("EndInteraction");
    } else {
        engine::Debug::LogWarningFormat(
            "Animation of {0}: the animator went away during an interaction; it ends here",
            GetGameObject().Name());
    }
    // Fetched again instead of kept from the start, because the component may have gone during the
    // waits.
    CharacterController* character = character_.Get();
    // A character knocked out or killed meanwhile stays without control.
    if (character == nullptr || !(character->Stunned || character->Dead)) {
        if (MovementController* movement = movement_.Get()) {
            movement->SetMovementEnabled(true);
        }
        if (character != nullptr) {
            character->CanInteract = true;
            character->CanSilentKill = true;
        }
    }
    // Comes last, so the callback already finds the control flags in their final state and may
    // change them.
    if (callback) {
        callback();
    }
}

// Blends from the pose stored at the start, not from the current one, so that the easing curve
// keeps its shape. The target is read again in each step, so a moving one is followed.
engine::Routine AnimationController::AdjustPosition(engine::Transform* targetTransform) {
    const engine::Ref<engine::Transform> target(targetTransform);
    engine::Transform& self = GetTransform();
    const engine::Quaternion initialRotation = self.Rotation();
    const engine::Vector3 initialPosition = self.Position();
    float remaining = InteractionAdjustTime;
    while (target.Get() != nullptr && remaining > 0.0f) {
        // Subtracted before the blend, so the last step lands exactly on the target. With frames
        // of 0.1 s, 0.15, 0.05 and -0.05 s remain, giving about 0.35, 0.90 and 1.
        remaining -= engine::Time::DeltaTime();
        const float s = SmoothProgress(remaining, InteractionAdjustTime);
        const engine::Transform& to = *target.Get();
        self.SetPositionAndRotation(engine::Vector3::Lerp(initialPosition, to.Position(), s),
                                    engine::Quaternion::Lerp(initialRotation, to.Rotation(), s));
        co_await engine::NextFrame();
    }
}

// The routine keeps only a view of the name, so the text must outlive the wait; a literal or a
// static constant such as MoveState does.
engine::Routine AnimationController::WaitForState(std::string_view state) {
    if (!HasState(state)) {
        engine::Debug::LogWarningFormat(
            "Animation of {0}: no animator state \"{1}\" to wait for; going on without it",
            GetGameObject().Name(), state);
        co_return;
    }
    // Requires the transition to be over, so the caller continues only once the state plays alone.
    co_await engine::WaitUntil([this, state] {
        return animator_.Get() == nullptr || (!IsTransition() && InBaseState(state));
    });
    if (animator_.Get() == nullptr) {
        engine::Debug::LogWarningFormat(
            "Animation of {0}: the animator went away while waiting for \"{1}\"; going on",
            GetGameObject().Name(), state);
    }
}

// Runs in four stages: work out the final poses, blend into them, swap in the chosen pair of
// clips, then trigger both animators in the same frame. It ends when the killer is back in its
// move state.
engine::Routine AnimationController::SilentKillTask(AnimationController* targetController,
                                                    float stopDistance, bool behindObstacle) {
    const engine::Ref<AnimationController> target(targetController);
    if (target.Get() == nullptr) {
        engine::Debug::LogWarningFormat("Animation of {0}: a silent kill without a victim",
                                        GetGameObject().Name());
        co_return;
    }
    // Keeps TwistTorso from turning the victim's spine on top of the paired clip.
    target.Get()->SetUpdateTorso(false);
    engine::Transform& killer = GetTransform();
    const engine::Ref<engine::Transform> victim(target.Get()->GetTransform());
    const engine::Vector3 d = victim.Get()->Position() - killer.Position();
    // Positive when the victim faces away from the killer. With the killer at z = 0, the victim at
    // z = 2 and the victim facing +z, the product is 2: a kill from behind.
    const bool backKill = engine::Vector3::Dot(d, victim.Get()->Forward()) > 0.0f;

    const engine::Quaternion killerInitial = killer.Rotation();
    const engine::Quaternion victimInitial = victim.Get()->Rotation();
    const engine::Quaternion killerTarget = engine::Quaternion::LookRotation(d);
    // From behind both face the same way; from the front the victim is turned half a circle about
    // the vertical, so that it faces the killer.
    const engine::Quaternion victimTarget =
        backKill ? killerTarget
                 : killerTarget * engine::Quaternion::AngleAxis(180.0f, engine::Vector3::Up());
    const engine::Vector3 initialPosition = killer.Position();
    const engine::Vector3 direction = d.Normalized();
    // One of the two stays put and the other is placed `stopDistance` away on the line between
    // them. At a distance of 3 m and a stop of 1 m, the killer advances 2 m, or, behind an
    // obstacle, the victim ends up 1 m in front of it.
    const engine::Vector3 killerEnd =
        behindObstacle ? killer.Position() : victim.Get()->Position() - direction * stopDistance;
    const engine::Vector3 victimPlace =
        behindObstacle ? killer.Position() + direction * stopDistance : victim.Get()->Position();

    float remaining = SilentKillAdjustTime;
    // The end poses were fixed before the loop, so a victim that tries to move is put back in each
    // step.
    while (remaining > 0.0f) {
        remaining -= engine::Time::DeltaTime();
        const float s = SmoothProgress(remaining, SilentKillAdjustTime);
        killer.SetPositionAndRotation(engine::Vector3::Lerp(initialPosition, killerEnd, s),
                                      engine::Quaternion::Lerp(killerInitial, killerTarget, s));
        // Tested in each step, since the victim can be removed while the routine is suspended.
        if (victim.Get() == nullptr) {
            co_return;
        }
        // The position is written in full from the first step; only the rotation is eased.
        victim.Get()->SetPositionAndRotation(
            victimPlace, engine::Quaternion::Lerp(victimInitial, victimTarget, s));
        co_await engine::NextFrame();
    }
    if (target.Get() == nullptr) {
        co_return;
    }

    // Drawn once and shared by both characters, because the two clips of a pair belong together.
    const std::optional<CoupledAnimationSet> chosen = ChooseSilentKill(backKill);
    if (!chosen) {
        co_return;
    }
    // Refers into `chosen`, which lives in the routine's frame and so lasts across the waits
    // below.
    const CoupledAnimationSet& anim = *chosen;
    // Each controller puts its half into its own animator. Both are in place before the frame
    // ends, ahead of the triggers.
    PepareSilentKill(false, anim);
    target.Get()->PepareSilentKill(true, anim);
    co_await engine::WaitForEndOfFrame();

    SoundManager::Play3DSound(backKill ? "Player_silent_kill_back" : "Player_silent_kill_front",
                              killer.Position(), 0, 1);
    PerformSilentKill(false);
    // Looked up again after the wait; if the victim has gone, the killer still plays its half.
    if (AnimationController* victimController = target.Get()) {
        victimController->PerformSilentKill(true);
    }
    // Without this frame, the wait below could find the killer still in the move state it is about
    // to leave and end at once.
    co_await engine::WaitForEndOfFrame();
    co_await WaitForState(MoveState);
}

std::optional<CoupledAnimationSet> AnimationController::ChooseSilentKill(bool backKill) const {
    const std::shared_ptr<AnimationConfig> config = AnimationConfig::Instance();
    // Points into the configuration, which `config` keeps alive until the function returns; the
    // caller receives a copy of the pair.
    const std::vector<CoupledAnimationSet>* sets =
        config == nullptr ? nullptr
                          : (backKill ? &config->BackSilentKill : &config->FrontSilentKill);
    if (sets == nullptr || sets->empty()) {
        engine::Debug::LogWarningFormat(
            "Animation of {0}: the animation configuration \"{1}\" has no {2} pair; no silent "
            "kill is played",
            GetGameObject().Name(), AnimationConfig::GeneratePathToResources(),
            backKill ? "BackSilentKill" : "FrontSilentKill");
        return std::nullopt;
    }
    const int count = static_cast<int>(sets->size());
    // Needs Range to leave out its upper end: three pairs must give index 0, 1 or 2. The emptiness
    // test above ensures that there is at least one index to draw.
    return (*sets)[static_cast<std::size_t>(engine::Random::Shared().Range(0, count))];
}

void AnimationController::PepareSilentKill(bool victim, const CoupledAnimationSet& anim) {
    if (animator_.Get() == nullptr) {
        return;
    }
    // Starts from a controller holding the overrides assigned so far, so only the silent-kill slot
    // changes.
    if (auto overrides = GetOverrideController()) {
        overrides->SetOverride(victim ? "SilentKill_Victim" : "SilentKill_Player",
                               victim ? anim.TargetAnimation : anim.PlayerAnimation);
        Assign(std::move(overrides));
    }
}

void AnimationController::PerformSilentKill(bool victim) {
    engine::Animator* animator = animator_.Get();
    if (animator == nullptr) {
        return;
    }
    // The trigger and the values that go with it are set in one call, with no wait between them,
    // so that the animator evaluates them together.
    animator->SetTrigger("SilentKill");
    animator->SetBool("Victim", victim);
    // Only the animator's parameter is set here, keeping the victim down after the clip; the
    // killer's is left alone.
    if (victim) {
        animator->SetBool("Stunned", true);
    }
    animator->SetInteger("AnimationIndex", 0);
}

}  // namespace Ostrel::Character
