/*
 * Turns a touch stick's events and position into walking, running and interaction. Awake hooks the
 * stick's events, whose handlers keep two interaction flags; the base update reads them through
 * CheckInteracting, after which Update drops the instant one. Direction and running keep no state:
 * they are worked out from the stick's value at each call.
 */
#include "game/characters/controls/JoystickMovement.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/characters/controls/ControlManager.h"
#include "game/characters/controls/Joystick.h"
#include "game/characters/controls/JoystickConnectManager.h"

namespace Ostrel::UI {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<JoystickMovement>("Ostrel.UI.JoystickMovement").Base<AbstractControl>();
    return true;
}();

}  // namespace

void JoystickMovement::Awake() {
    Joystick* stick = GetGameObject().GetComponent<Joystick>();
    if (stick == nullptr) {
        engine::Debug::LogWarningFormat(
            "JoystickMovement on {0}: no Joystick on the same object; the source stands still",
            Name());
        // With _Joystick left empty, StickValue answers zero, so the direction and running queries
        // still work.
        return;
    }
    _Joystick = engine::Ref<Joystick>(*stick);
    stick->OnPressed.Add(this, &JoystickMovement::OnPressed);
    stick->OnDragged.Add(this, &JoystickMovement::OnDragged);
    stick->OnReleased.Add(this, &JoystickMovement::OnReleased);
    stick->OnTapped.Add(this, &JoystickMovement::OnTapped);
}

void JoystickMovement::OnPressed(engine::Vector2 /*value*/) {
    // Assumes a hold until a drag clears the flag; OnReleased relies on it to tell a plain press
    // from a drag.
    _ContinuousInteraction = true;
}

void JoystickMovement::OnDragged(engine::Vector2 /*value*/) {
    _ContinuousInteraction = false;
}

void JoystickMovement::OnReleased(engine::Vector2 /*value*/) {
    // After a drag, or once SetInteractionDuration has ended a timed interaction, the flag is
    // already false and the release triggers nothing.
    if (_ContinuousInteraction) {
        _InstantInteraction = true;
        _ContinuousInteraction = false;
    }
}

void JoystickMovement::OnTapped() {
    if (ControlManager* manager = ControlManager::Instance()) {
        manager->ToggleRun();
    }
}

void JoystickMovement::Update() {
    if (JoystickConnectManager::GamepadActive()) {
        return;
    }
    AbstractControl::Update();
    // Read once by the interaction check above: an instant interaction lasts
    // exactly one poll.
    if (ControlsEnabled) {
        _InstantInteraction = false;
    }
}

engine::Vector2 JoystickMovement::StickValue() const {
    const Joystick* stick = _Joystick.Get();
    return stick != nullptr ? stick->Value() : engine::Vector2::Zero();
}

engine::Vector2 JoystickMovement::GetInputDirection() {
    const engine::Vector2 value = StickValue();
    // The length is tested, not each axis, and the value is not rescaled: (0.1, 0.1) is about 0.14
    // long and gives zero, while (0.2, 0) passes unchanged.
    return value.Magnitude() > kWalk ? value : engine::Vector2::Zero();
}

bool JoystickMovement::IsRunning() {
    const engine::Vector2 value = StickValue();
    return value.SqrMagnitude() > 0.0f && value.Magnitude() > kRun;
}

void JoystickMovement::SetInteractionDuration(float duration) {
    // Only the step from positive to 0 or less ends the hold. CheckInteracting calls this at every
    // check, so clearing on a repeated 0 would wipe out an instant press before its release.
    if (duration <= 0.0f && interactionDuration_ > 0.0f) {
        _ContinuousInteraction = false;
    }
    interactionDuration_ = duration;
}

bool JoystickMovement::CheckInteracting() {
    const float duration = Player->SelectedInteractionDuration();
    // Stores the duration so that the next check can notice a timed selection ending. A duration
    // going from 2 to 0 clears the hold, and the later release does not count as an instant
    // interaction.
    SetInteractionDuration(duration);
    return duration > 0.0f ? _ContinuousInteraction : _InstantInteraction;
}

}  // namespace Ostrel::UI
