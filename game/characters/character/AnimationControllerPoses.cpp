// The aiming blend, stun, carry and seat poses and the clip swaps of
// AnimationController.

#include <cmath>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorOverrideController.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "game/characters/character/AnimationConfig.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"

namespace Ostrel::Character {

namespace {

// Does not clamp t. CarryBoxFade stays within 0..1 because its remaining time starts at the full
// fade time and its loop ends at 0.
float Lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

}  // namespace

void AnimationController::StartBattleMode(bool immediate) {
    engine::Animator* animator = animator_.Get();
    if (animator == nullptr) {
        return;
    }
    // Must be written before SwitchBattleMode: the blend then reads 1 as its start, gets a
    // remaining time of 0 and skips its loop, so no gradual raise is seen.
    if (immediate) {
        animator->SetFloat("Aim", 1.0f);
    }
    SwitchBattleMode(true);
}

void AnimationController::StopBattleMode(bool immediate) {
    engine::Animator* animator = animator_.Get();
    if (animator == nullptr) {
        return;
    }
    if (immediate) {
        animator->SetFloat("Aim", 0.0f);
    }
    SwitchBattleMode(false);
}

// Stops the running blend before starting the next, so two routines never write "Aim" towards
// opposite targets. The new blend starts from whatever value the old one had reached.
void AnimationController::SwitchBattleMode(bool value) {
    StopRoutine(switchBattleModeTask_);
    switchBattleModeTask_ = StartRoutine(AimBlend(value ? 1.0f : 0.0f));
}

// The divisor is the full transition time, so a blend that starts part-way
// begins with a step; firing waits for "Aim" to be exactly the target.
engine::Routine AnimationController::AimBlend(float target) {
    // Without an animator the start equals the target, which makes the remaining time 0 and ends
    // the routine without waiting a frame.
    const float initial = animator_.Get() != nullptr ? animator_.Get()->GetFloat("Aim") : target;
    // The fallback of 1 only keeps the divisor valid: with a transition time of 0 the remaining
    // time is 0 too and the loop never divides.
    const float full = AimTransitionTime > 0.0f ? AimTransitionTime : 1.0f;
    // The time shrinks with the distance left. With a transition time of 0.5 s and "Aim" at 0.4
    // going to 1, remaining is 0.3 s, the first t is 1 - 0.3 / 0.5 = 0.4 and the first value
    // written is 0.4 + 0.6 * 0.4 = 0.64.
    float remaining = AimTransitionTime * std::fabs(initial - target);
    while (remaining > 0.0f) {
        // Fetched again on each pass, since the animator may be gone after a wait; the time still
        // runs down without it.
        if (engine::Animator* animator = animator_.Get()) {
            animator->SetFloat("Aim", Lerp(initial, target, 1.0f - remaining / full));
        }
        engine::NextFrame frame;
        co_await frame;
        remaining -= engine::Time::DeltaTime();
    }
    // The loop ends once remaining is 0 or less and never writes the end value itself, so the
    // exact target is set here.
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetFloat("Aim", target);
    }
}

void AnimationController::SetStunnned(bool value, bool immediate) {
    Stunned = value;
    if (value) {
        StopBattleMode(immediate);
    }
    engine::Animator* animator = animator_.Get();
    if (animator == nullptr) {
        return;
    }
    // Compared before SetBool below stores the new value; afterwards the two would already agree
    // and the trigger would not fire.
    if (immediate && animator->GetBool("Stunned") != value) {
        animator->SetTrigger("Instant");
    }
    animator->SetBool("Stunned", value);
    // Waking also clears the seat pose, while a stun leaves it as it is.
    if (!value) {
        animator->SetBool("OnSeat", false);
    }
}

void AnimationController::SetCaried(bool value) {
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetBool("CariedBody", value);
        // Cleared both when the body is picked up and when it is put down, so PutOnSeat has to
        // come after this call for its pose to last.
        animator->SetBool("OnSeat", false);
    }
    const CharacterController* character = character_.Get();
    // A dead body keeps torso updates off whether carried or not. A living one has them off while
    // carried and on again afterwards; a missing character component counts as living.
    updateTorso_ = (character != nullptr && character->Dead) ? false : !value;
}

void AnimationController::SetCarying(bool value) {
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetBool("CaryingBody", value);
    }
}

void AnimationController::PutOnSeat() {
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetBool("OnSeat", true);
    }
}

void AnimationController::SetCarryBox(bool value, bool immediate) {
    engine::Animator* animator = animator_.Get();
    if (animator == nullptr) {
        return;
    }
    const float target = value ? 1.0f : 0.0f;
    if (immediate) {
        if (const int layer = animator->GetLayerIndex("CarryBox"); layer >= 0) {
            animator->SetLayerWeight(layer, target);
        }
        return;
    }
    // The fade starts from the opposite end, not from the layer's current weight: true runs from 0
    // to 1, false from 1 to 0.
    StartRoutine(CarryBoxFade(1.0f - target, target));
}

// Fades started earlier are not stopped: the last one to finish decides.
engine::Routine AnimationController::CarryBoxFade(float initial, float target) {
    float remaining = kCarryBoxFadeTime;
    while (remaining > 0.0f) {
        engine::Animator* animator = animator_.Get();
        // Looked up on each pass because Assign can give the animator another controller while the
        // fade waits; without the layer the fade ends.
        const int layer = animator != nullptr ? animator->GetLayerIndex("CarryBox") : -1;
        if (layer < 0) {
            co_return;
        }
        animator->SetLayerWeight(layer,
                                 Lerp(initial, target, 1.0f - remaining / kCarryBoxFadeTime));
        engine::NextFrame frame;
        co_await frame;
        remaining -= engine::Time::DeltaTime();
    }
    engine::Animator* animator = animator_.Get();
    if (const int layer = animator != nullptr ? animator->GetLayerIndex("CarryBox") : -1;
        layer >= 0) {
        animator->SetLayerWeight(layer, target);
    }
}

// Builds a new controller on each call and does not store it; the result takes effect only through
// Assign.
std::shared_ptr<engine::AnimatorOverrideController> AnimationController::GetOverrideController()
    const {
    if (animator_.Get() == nullptr || baseController_ == nullptr) {
        return nullptr;
    }
    std::shared_ptr<engine::AnimatorOverrideController> made;
    // A base that is itself an override controller is unwrapped: the new one is built on the
    // controller beneath it and receives a copy of its overrides.
    if (const auto* authored =
            dynamic_cast<const engine::AnimatorOverrideController*>(baseController_.get())) {
        made = std::make_shared<engine::AnimatorOverrideController>(authored->Controller());
        made->ApplyOverrides(authored->GetOverrides());
    } else {
        auto machines = std::dynamic_pointer_cast<engine::AnimatorController>(baseController_);
        if (machines == nullptr) {
            return nullptr;
        }
        made = std::make_shared<engine::AnimatorOverrideController>(std::move(machines));
    }
    // Carries over the swaps assigned earlier, so changing one group of clips does not drop the
    // others.
    if (animationController_ != nullptr) {
        made->ApplyOverrides(animationController_->GetOverrides());
    }
    return made;
}

// The member is kept even without an animator, because GetOverrideController reads it as the
// starting point of the next swap.
void AnimationController::Assign(std::shared_ptr<engine::AnimatorOverrideController> overrides) {
    animationController_ = std::move(overrides);
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetController(animationController_);
    }
}

void AnimationController::ApplyWeaponAnimationSet(std::string_view name) {
    const std::shared_ptr<AnimationConfig> config = AnimationConfig::Instance();
    if (config == nullptr) {
        return;
    }
    const std::optional<WeaponAnimationSet> set = config->FindWeaponSet(name);
    // An unknown weapon name skips the building altogether, and a null result leaves the current
    // clips in place.
    std::shared_ptr<engine::AnimatorOverrideController> overrides =
        set ? GetOverrideController() : nullptr;
    if (overrides == nullptr) {
        return;
    }
    overrides->SetOverride("Idle_aim", set->Idle);
    overrides->SetOverride("Walk_aim_F", set->Walk_F);
    overrides->SetOverride("Walk_aim_B", set->Walk_B);
    overrides->SetOverride("Run_aim_F", set->Run_F);
    overrides->SetOverride("Run_aim_B", set->Run_B);
    overrides->SetOverride("Walk_strafe_aim_R", set->Walk_Strafe_R);
    overrides->SetOverride("Walk_strafe_aim_L", set->Walk_Strafe_L);
    overrides->SetOverride("Walk_strafe_aim_FR", set->Walk_Strafe_FR);
    overrides->SetOverride("Walk_strafe_aim_FL", set->Walk_Strafe_FL);
    overrides->SetOverride("Walk_strafe_aim_BR", set->Walk_Strafe_BR);
    overrides->SetOverride("Walk_strafe_aim_BL", set->Walk_Strafe_BL);
    overrides->SetOverride("Guard_Shoot", set->Guard_Shot);
    // Assigned once all the clips are set, so the animator is given the complete weapon set in one
    // step.
    Assign(std::move(overrides));
}

}  // namespace Ostrel::Character
