/*
 * Turns the keyboard axes into a smoothed direction for AbstractControl. Start makes Dampening
 * usable, then each Update damps ActualDirection before the base update runs, so GetInputDirection
 * already answers for the current frame. While a gamepad is active both steps are skipped and
 * ActualDirection keeps its last value.
 */
#include "game/characters/controls/WSADmovement.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "game/characters/controls/JoystickConnectManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<WSADmovement>("WSADmovement")
        .Base<AbstractControl>()
        .Field("Dampening", &WSADmovement::Dampening, engine::kAuthored);
    return true;
}();

}  // namespace

void WSADmovement::Start() {
    // An infinite Dampening would make the fraction in Damp 0, and the direction would not move at
    // all.
    if (!std::isfinite(Dampening) || Dampening < 0.0f) {
        engine::Debug::LogWarningFormat(
            "WSADmovement on {0}: Dampening {1} is not a time of 0 seconds or more; 0 is used",
            Name(), Dampening);
        Dampening = 0.0f;
    }
    AbstractControl::Start();
}

void WSADmovement::Damp(const engine::Vector2& desired, float deltaTime) {
    DesiredDirection = desired;
    if ((ActualDirection - DesiredDirection).SqrMagnitude() >= kSameDirection) {
        // With Dampening 0.1 and a frame of 0.02 s the fraction is 1 - exp(-0.2), about 0.18. A
        // negative deltaTime counts as 0, so the direction cannot move away from its target.
        const float fraction =
            Dampening > 0.0f ? 1.0f - std::exp(-std::max(deltaTime, 0.0f) / Dampening) : 1.0f;
        ActualDirection = engine::Vector2::Lerp(ActualDirection, DesiredDirection, fraction);
    }
    // The target is tested too: a first step from 0 to 0.18 has a square of about 0.03, below 0.1,
    // but with a key held the target's square is 1, so the step is kept.
    if (ActualDirection.SqrMagnitude() < kSnapSquared &&
        DesiredDirection.SqrMagnitude() < kSnapSquared) {
        ActualDirection = engine::Vector2::Zero();
    }
}

void WSADmovement::Update() {
    if (JoystickConnectManager::GamepadActive()) {
        return;
    }
    Damp({engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical")},
         engine::Time::DeltaTime());
    AbstractControl::Update();
}

engine::Vector2 WSADmovement::GetInputDirection() {
    return ActualDirection.SqrMagnitude() < kSnapSquared ? engine::Vector2::Zero()
                                                         : ActualDirection;
}

bool WSADmovement::IsRunning() {
    return engine::Input::GetKey(engine::KeyCode::LeftShift);
}
