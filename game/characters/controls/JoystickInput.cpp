/*
 * Answers named game actions from the application's current input player. Four private helpers
 * fetch that player on every call and give the neutral answer when there is none, so the public
 * methods need no check and no state is kept here.
 */
#include "game/characters/controls/JoystickInput.h"

#include <cmath>

#include "engine/input/InputPlayer.h"
#include "game/framework/app/ApplicationManager.h"

// Values outside the dead zone are not rescaled: 0.19 gives 0, while 0.2 and -0.5 pass unchanged.
// Each axis is tested alone, so a stick at (0.9, 0.1) moves purely horizontally.
float JoystickInput::MoveAxis(float value) {
    return std::fabs(value) < kMoveDeadZone ? 0.0f : value;
}

float JoystickInput::Axis(std::string_view action) {
    const auto& player = ApplicationManager::currentPlayer();
    return player ? player->GetAxis(action) : 0.0f;
}

bool JoystickInput::Held(std::string_view action) {
    const auto& player = ApplicationManager::currentPlayer();
    return player && player->GetButton(action);
}

bool JoystickInput::Pressed(std::string_view action) {
    const auto& player = ApplicationManager::currentPlayer();
    return player && player->GetButtonDown(action);
}

bool JoystickInput::Released(std::string_view action) {
    const auto& player = ApplicationManager::currentPlayer();
    return player && player->GetButtonUp(action);
}

float JoystickInput::Horizontal() {
    return MoveAxis(Axis("Move Horizontal"));
}
float JoystickInput::Vertical() {
    return MoveAxis(Axis("Move Vertical"));
}
// The aim axes skip MoveAxis, so a caller that wants a dead zone must apply its own.
float JoystickInput::JoystickX() {
    return Axis("Aim Horizontal");
}
float JoystickInput::JoystickY() {
    return Axis("Aim Vertical");
}
// True on every frame of the hold; a caller that wants one action per press needs InteractOn.
bool JoystickInput::Interact() {
    return Held("Interact");
}
bool JoystickInput::InteractOn() {
    return Pressed("Interact");
}
bool JoystickInput::InteractOff() {
    return Released("Interact");
}
bool JoystickInput::Kill() {
    return Held("Kill");
}
bool JoystickInput::HolomodeOn() {
    return Pressed("Holomode");
}
bool JoystickInput::HolomodeOff() {
    return Released("Holomode");
}
bool JoystickInput::Pause() {
    return Pressed("Pause");
}
bool JoystickInput::Running() {
    return Held("Run");
}
bool JoystickInput::Fire() {
    return Held("Shoot");
}
// This and WeaponWheelOff report edges that last one frame, so a caller that does not ask every
// frame can miss them.
bool JoystickInput::WeaponWheelOn() {
    return Pressed("Weapon Wheel");
}
bool JoystickInput::WeaponWheelOff() {
    return Released("Weapon Wheel");
}
bool JoystickInput::Skip() {
    return Pressed("Skip");
}
