#include "game/characters/character/AnimationController.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace Ostrel::Character {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AnimationController>("Ostrel.Character.AnimationController")
        .Base<engine::Behaviour>()
        .Field("AimTransitionTime", &AnimationController::AimTransitionTime, engine::kAuthored)
        .Field("Stunned", &AnimationController::Stunned, engine::kAuthored | engine::kSaved);
    return true;
}();

constexpr int kBaseLayer = 0;

float Lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

}  // namespace

void AnimationController::Awake() {
    if (auto* animator = GetGameObject().GetComponentInChildren<engine::Animator>(true)) {
        animator_ = engine::Ref<engine::Animator>(*animator);
    } else {
        engine::Debug::LogWarningFormat(
            "Animation of {0}: no animator among the character's objects; it shows no poses",
            GetGameObject().Name());
    }
}

void AnimationController::Start() {
    if (animator_.Get() != nullptr) {
        StartRoutine(ApplyStunWhenReady());
    }
}

// A character saved or authored as knocked out lies down at once.
engine::Routine AnimationController::ApplyStunWhenReady() {
    engine::WaitUntil ready([this] { return Initialized(); });
    if (!Initialized()) {
        co_await ready;
    }
    SetStunnned(Stunned, true);
}

engine::Animator* AnimationController::Animator() const {
    return animator_.Get();
}

bool AnimationController::Initialized() const {
    const engine::Animator* animator = animator_.Get();
    return animator != nullptr && animator->IsInitialized();
}

bool AnimationController::IsInMoveState() const {
    const engine::Animator* animator = animator_.Get();
    return animator != nullptr && !animator->IsInTransition(kBaseLayer) &&
           animator->GetCurrentAnimatorStateInfo(kBaseLayer).IsName(MoveState);
}

bool AnimationController::HasMoveState() const {
    const engine::Animator* animator = animator_.Get();
    if (animator == nullptr || animator->Controller() == nullptr) {
        return false;
    }
    const engine::AnimatorController* machines = animator->Controller()->StateMachines();
    if (machines == nullptr || machines->Layers().empty()) {
        return false;
    }
    for (const engine::AnimatorState& state : machines->Layers()[kBaseLayer].states) {
        if (state.name == MoveState) {
            return true;
        }
    }
    return false;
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
    if (immediate && animator->GetBool("Stunned") != value) {
        animator->SetTrigger("Instant");
    }
    animator->SetBool("Stunned", value);
    if (!value) {
        animator->SetBool("OnSeat", false);
    }
}

void AnimationController::Impact() {
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetTrigger("Impact");
    }
}

void AnimationController::StartBattleMode(bool immediate) {
    engine::Animator* animator = animator_.Get();
    if (animator == nullptr) {
        return;
    }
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

void AnimationController::SwitchBattleMode(bool value) {
    StopRoutine(switchBattleModeTask_);
    switchBattleModeTask_ = StartRoutine(AimBlend(value ? 1.0f : 0.0f));
}

// The divisor is the full transition time, so a blend that starts part-way
// begins with a step; firing waits for "Aim" to be exactly the target.
engine::Routine AnimationController::AimBlend(float target) {
    const float initial = animator_.Get() != nullptr ? animator_.Get()->GetFloat("Aim") : target;
    const float full = AimTransitionTime > 0.0f ? AimTransitionTime : 1.0f;
    float remaining = AimTransitionTime * std::fabs(initial - target);
    while (remaining > 0.0f) {
        if (engine::Animator* animator = animator_.Get()) {
            animator->SetFloat("Aim", Lerp(initial, target, 1.0f - remaining / full));
        }
        engine::NextFrame frame;
        co_await frame;
        remaining -= engine::Time::DeltaTime();
    }
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetFloat("Aim", target);
    }
}

void AnimationController::SetCaried(bool value) {
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetBool("CariedBody", value);
        animator->SetBool("OnSeat", false);
    }
}

void AnimationController::SetCarying(bool value) {
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetBool("CaryingBody", value);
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
    StartRoutine(CarryBoxFade(1.0f - target, target));
}

// Fades started earlier are not stopped: the last one to finish decides.
engine::Routine AnimationController::CarryBoxFade(float initial, float target) {
    float remaining = kCarryBoxFadeTime;
    while (remaining > 0.0f) {
        engine::Animator* animator = animator_.Get();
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

void AnimationController::PutOnSeat() {
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetBool("OnSeat", true);
    }
}

}  // namespace Ostrel::Character
