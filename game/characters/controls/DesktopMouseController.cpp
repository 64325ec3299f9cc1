/*
 * Turns mouse input into battle mode, firing, aiming and a throw offset while no gamepad is
 * active. After the base polling, Update handles button 1 before button 0, so a change of battle
 * mode is requested before Fire is called in the same frame. Aim then eases a stored direction
 * towards the pointer, and AimThrow casts the pointer onto the floor plane that Start sets up.
 */
#include "game/characters/controls/DesktopMouseController.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/controls/ControlManager.h"
#include "game/characters/controls/ControlSpace.h"
#include "game/characters/controls/JoystickConnectManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<DesktopMouseController>("DesktopMouseController").Base<AbstractControl>();
    return true;
}();

}  // namespace

void DesktopMouseController::Start() {
    AbstractControl::Start();
    // The floor is taken as the horizontal plane at height 0, whatever height the player stands
    // at.
    Plane = engine::Plane(engine::Vector3::Up(), engine::Vector3::Zero());
}

void DesktopMouseController::Update() {
    if (JoystickConnectManager::GamepadActive()) {
        return;
    }
    AbstractControl::Update();
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    if (player == nullptr) {
        return;
    }
    if (engine::Input::GetMouseButtonDown(1)) {
        player->StartBattleMode(false);
    }
    if (engine::Input::GetMouseButtonUp(1)) {
        player->StopBattleMode(false);
    }
    // This reads the held state, so Fire is called in each frame the button is down, while the two
    // tests above answer only in the frame of the press or release.
    if (engine::Input::GetMouseButton(0)) {
        player->Fire();
    }
    Aim(*player);
    AimThrow(*player);
}

void DesktopMouseController::Aim(Ostrel::CharacterController& player) {
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) {
        return;
    }
    const engine::Transform* target = player.RaycastTarget();
    // Without a raycast target the character's own position serves as the aiming origin.
    const engine::Vector3 chest = (target != nullptr ? *target : player.GetTransform()).Position();
    const engine::Vector3 onScreen = camera->WorldToScreenPoint(chest);
    const engine::Vector2 pointer = engine::Input::MousePosition();
    const engine::Vector3 toPointer =
        (engine::Vector3{pointer.x, pointer.y, 0.0f} - onScreen).Normalized();
    // At sensitivity 1 the speed is 25, so a 0.02 s frame covers half the remaining way. Frames of
    // 0.04 s or longer reach the clamp and land on the pointer direction instead of overshooting.
    // Unscaled time keeps this rate unaffected by slowed game time.
    const float factor =
        engine::Mathf::Clamp01(engine::Time::UnscaledDeltaTime() * ControlSpace::AimSensitivity());
    _AimDir = engine::Vector3::Lerp(_AimDir, toPointer, factor);
    player.UpdateAim(_AimDir, false);
}

void DesktopMouseController::AimThrow(Ostrel::CharacterController& player) {
    const engine::Camera* camera = engine::Camera::Main();
    ControlManager* manager = ControlManager::Instance();
    if (camera == nullptr || manager == nullptr) {
        return;
    }
    const engine::Vector2 pointer = engine::Input::MousePosition();
    const engine::Ray ray = camera->ScreenPointToRay({pointer.x, pointer.y, 0.0f});
    float enter = 0.0f;
    // A pointer ray that does not meet the floor leaves the last ThrowVector in place.
    if (!Plane.Raycast(ray, enter)) {
        return;
    }
    const engine::Vector3 offset = ray.GetPoint(enter) - player.GetTransform().Position();
    // The limit shortens the offset but keeps its direction, so a pointer too far away still
    // throws towards it.
    manager->ThrowVector = engine::Vector3::ClampMagnitude(offset, kMaxThrowDistance);
}
