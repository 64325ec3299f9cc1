/*
 * Feeds gamepad readings into the shared polling and handles the aim stick itself. Update runs the
 * base polling first, so movement, interaction, fire and hit go out before the stick is read for
 * aiming, battle mode and the throw offset.
 */
#include "game/characters/controls/DesktopJoystickController.h"

#include "engine/assets/TypeRegistry.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/controls/ControlManager.h"
#include "game/characters/controls/ControlSpace.h"
#include "game/characters/controls/JoystickConnectManager.h"
#include "game/characters/controls/JoystickInput.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<DesktopJoystickController>("DesktopJoystickController")
        .Base<AbstractControl>();
    return true;
}();

}  // namespace

engine::Vector2 DesktopJoystickController::GetInputDirection() {
    return {JoystickInput::Horizontal(), JoystickInput::Vertical()};
}

bool DesktopJoystickController::IsRunning() {
    return JoystickInput::Running();
}

bool DesktopJoystickController::CheckInteracting() {
    return JoystickInput::Interact();
}

bool DesktopJoystickController::CheckFire() {
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    // This runs before Update handles the aim stick, so battle mode entered by the stick in this
    // frame allows firing only from a later one.
    return player != nullptr && player->BattleModeOn && JoystickInput::Fire();
}

bool DesktopJoystickController::CheckHit() {
    return JoystickInput::Kill();
}

void DesktopJoystickController::Update() {
    // DesktopMouseController makes the opposite test, which keeps the two from overwriting each
    // other's aim and ThrowVector.
    if (!JoystickConnectManager::GamepadActive()) {
        return;
    }
    AbstractControl::Update();
    const engine::Vector2 aim{JoystickInput::JoystickX(), JoystickInput::JoystickY()};
    if (Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer()) {
        if (aim.Magnitude() > kAimThreshold) {
            player->UpdateAim({aim.x, aim.y, 0.0f}, true);
            player->StartBattleMode(true);
        } else {
            player->StopBattleMode(false);
        }
    }
    if (ControlManager* manager = ControlManager::Instance()) {
        // Clamping comes before scaling: a corner deflection of (1, 1) becomes about (0.71, 0.71),
        // giving an offset of about (2.12, 0, 2.12), still 3 m long.
        manager->ThrowVector = ControlSpace::Screen2WorldVector(
            engine::Vector2::ClampMagnitude(aim, 1.0f) * kThrowDistance);
    }
}
