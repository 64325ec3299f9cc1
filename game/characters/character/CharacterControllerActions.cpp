// What the input layer and the AI ask of a character: steering, aiming and
// looking, battle mode with the camera-focus swing, firing, switching
// weapons and the look-around idles.

#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "game/characters/camera/CameraArm.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/interaction/HologramView.h"

namespace Ostrel {

// The first successful lookup is kept in arsenal_, a cache this const method may refill. When the
// kept reference reads empty or nothing was found before, the next call searches the game object
// again, so an arsenal added late is still picked up. Callers must allow for null.
Character::IArsenal* CharacterController::Arsenal() const {
    if (auto* kept = dynamic_cast<Character::IArsenal*>(arsenal_.Get())) {
        return kept;
    }
    Character::IArsenal* found = GetGameObject().GetComponent<Character::IArsenal>();
    arsenal_ = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(found));
    return found;
}

// Searched for on every call rather than kept, so SwingCameraFocus, which asks again each frame,
// notices when the focus point has gone.
Character::ICameraFocusPoint* CharacterController::CameraFocusPoint() const {
    return GetGameObject().GetComponentInChildren<Character::ICameraFocusPoint>(true);
}

// ---- steering, aiming, looking ----

float CharacterController::SteeringFactor(bool WalkMode) const {
    const Environment::BaseContainer* slot = personalContainer_.Get();
    const bool carrying = slot != nullptr && !slot->IsEmpty();
    // The multipliers compound: with a cargo factor of 0.5 and an aim factor of 0.5, a character
    // carrying something in battle mode steers at 0.25, and walking lowers that further if its
    // factor is below 1. A carry slot that exists but is empty counts as no cargo.
    return (carrying ? CargoMoveMultiplier : 1.0f) * (BattleModeOn ? AimMoveMultiplier : 1.0f) *
           (WalkMode ? WalkMoveMultiplier : 1.0f);
}

// The screen's axes are taken as the ground's: the follow camera's own
// conversion of a screen direction is not part of the character.
void CharacterController::MoveToDirection(const engine::Vector2& direction, bool WalkMode) {
    const float factor = SteeringFactor(WalkMode);
    if (Stunned || container_.Get() != nullptr) {
        // Both states refuse the steering, but only a character inside a container is also told to
        // stop. One that is merely stunned just has its input dropped.
        if (container_.Get() != nullptr) {
            StopMoving();
        }
        return;
    }
    if (Character::MovementController* movement = movement_.Get()) {
        movement->MoveToDirection(CameraArm::ScreenToGround(direction, false), factor);
    }
}

void CharacterController::UpdateAim(const engine::Vector3& aimDir, bool autoAim) {
    if (!BattleModeOn || Stunned || container_.Get() != nullptr) {
        return;
    }
    Character::MovementController* movement = movement_.Get();
    if (movement == nullptr) {
        return;
    }
    // Only x and y of the aim are read, as a screen direction; its z is ignored.
    movement->SetLookDirection(CameraArm::ScreenToGround({aimDir.x, aimDir.y}, true), autoAim);
    // Read back after the look direction is set, so the camera arm follows the direction the
    // movement controller reports and not the raw input.
    _CameraFocusArmDirection = movement->RealLookDirection;
}

// Unlike UpdateAim, this works outside battle mode and inside a container; only a stun blocks it.
void CharacterController::SetLookLocation(const engine::Vector3& target) {
    if (Stunned) {
        return;
    }
    Character::MovementController* movement = movement_.Get();
    if (movement == nullptr) {
        return;
    }
    const engine::Transform* eye = raycastTarget_.Get();
    const engine::Vector3 from = eye != nullptr ? eye->Position() : GetTransform().Position();
    // The height difference is dropped to keep the look level: from (0, 1, 0) to a target at (3,
    // 5, 4) the offset is (3, 0, 4), which normalizes to (0.6, 0, 0.8).
    const engine::Vector3 d = engine::Vector3(target.x - from.x, 0.0f, target.z - from.z);
    movement->SetLookDirection(d.Normalized(), false);
}

engine::Vector3 CharacterController::AimDirection() const {
    const Character::MovementController* movement = movement_.Get();
    return movement != nullptr ? movement->DesiredLookDirection : engine::Vector3::Zero();
}

// ---- battle mode ----

void CharacterController::StartBattleMode(bool immidiate) {
    if (Stunned || BattleModeOn || container_.Get() != nullptr) {
        return;
    }
    Character::IArsenal* arsenal = Arsenal();
    std::string weapon;
    int bullets = 0;
    // Entering needs both a weapon object and at least one bullet in the current slot. The checks
    // run left to right, so the slot is queried only once an arsenal and a weapon are known to
    // exist.
    if (arsenal == nullptr || arsenal->CurrentWeapon() == nullptr ||
        !arsenal->CurrentSlot(weapon, bullets) || bullets <= 0) {
        return;
    }
    // The flag goes up before the event, so listeners that read BattleModeOn already see the new
    // state.
    BattleModeOn = true;
    OnBattleModeChanged.Invoke(true);
    SwitchBattleMode(BattleModeOn);
    if (Character::AnimationController* animation = animation_.Get()) {
        animation->StartBattleMode(immidiate);
    }
}

void CharacterController::StopBattleMode(bool immidiate) {
    // A stun blocks leaving battle mode, so the flag outlives a knock-out and StandUp can put the
    // character back into its battle pose. Being in a container does not block leaving, only
    // entering.
    if (Stunned || !BattleModeOn) {
        return;
    }
    BattleModeOn = false;
    OnBattleModeChanged.Invoke(false);
    SwitchBattleMode(BattleModeOn);
    if (Character::AnimationController* animation = animation_.Get()) {
        animation->StopBattleMode(immidiate);
    }
    if (Character::MovementController* movement = movement_.Get()) {
        movement->OverrideLookDirection = false;
    }
}

void CharacterController::ToggleBattleMode() {
    if (Stunned) {
        return;
    }
    if (BattleModeOn) {
        StopBattleMode(false);
    } else {
        StartBattleMode(false);
    }
}

void CharacterController::SwitchBattleMode(bool value) {
    // Only the local player's character swings the camera focus; for others battle mode is just
    // the flag, the event and the animation.
    if (!IsLocalPlayer()) {
        return;
    }
    // The running swing is stopped before the weight is read, so two swings never write the same
    // focus point, and a reversed swing starts from the weight reached so far.
    StopRoutine(switchBattleModeTask_);
    Character::ICameraFocusPoint* focus = CameraFocusPoint();
    if (focus == nullptr) {
        return;
    }
    const float initial = focus->Weight();
    focus->SetDistance(SwingAimDistance());
    switchBattleModeTask_ = StartRoutine(SwingCameraFocus(
        initial, value ? 1.0f : 0.0f, value ? BattleModeEnableTime : BattleModeDisableTime));
}

// The slot switched to may carry no weapon object (an empty slot): the
// focus then keeps the distance of the weapon aimed last.
float CharacterController::SwingAimDistance() {
    if (Character::IArsenal* arsenal = Arsenal()) {
        if (const Character::IWeapon* weapon = arsenal->CurrentWeapon()) {
            lastAimDistance_ = weapon->AimDistance();
        }
    }
    return lastAimDistance_;
}

// The fraction is of the full time, so a swing that starts part-way begins
// with a jump to where a full swing would be now.
engine::Routine CharacterController::SwingCameraFocus(float initial, float target, float fullTime) {
    // The time left shrinks with the distance to cover. From weight 0.5 to 1 with a full time of
    // 0.4 s, 0.2 s remain, the first fraction is 1 - 0.2 / 0.4 = 0.5, and the first weight set is
    // 0.75.
    float remaining = fullTime * std::abs(initial - target);
    while (Character::ICameraFocusPoint* focus = CameraFocusPoint()) {
        // Tested before the division below, so a full time of zero sets the target at once and
        // never divides by zero. It also makes the swing end exactly on the target, not near it.
        if (remaining <= 0.0f) {
            focus->SetWeight(target);
            break;
        }
        focus->SetWeight(engine::Mathf::Lerp(initial, target, 1.0f - remaining / fullTime));
        engine::NextFrame frame;
        co_await frame;
        remaining -= engine::Time::DeltaTime();
    }
}

// ---- weapons ----

void CharacterController::Fire() {
    // An open hologram view holds back only the local player's fire; other characters ignore it.
    if (Stunned || !BattleModeOn ||
        (IsLocalPlayer() && Character::Interaction::HologramView::On())) {
        return;
    }
    Character::AnimationController* animation = animation_.Get();
    // A shot needs the aim transition to be fully complete, at exactly 1, and the animator in its
    // move state, so nothing is fired while the weapon is still being raised.
    if (animation == nullptr || animation->AimTransition() != 1.0f || !animation->IsInMoveState()) {
        return;
    }
    Character::IArsenal* arsenal = Arsenal();
    Character::IWeapon* weapon = arsenal != nullptr ? arsenal->CurrentWeapon() : nullptr;
    // The weapon decides whether a shot happens; the firing animation plays only when it reports
    // success.
    if (weapon != nullptr && weapon->Fire(FireSpread)) {
        animation->Fire();
    }
}

void CharacterController::ChangeWeapon() {
    // Nothing here updates the camera focus distance; SwingAimDistance reads the new weapon when
    // battle mode next switches.
    if (Character::IArsenal* arsenal = Arsenal()) {
        arsenal->NextWeapon(false, false);
    }
}

// ---- idles ----

void CharacterController::StartLookAround() {
    if (Character::AnimationController* animation = animation_.Get()) {
        animation->StartLookAround();
    }
}

void CharacterController::StopLookAround() {
    if (Character::AnimationController* animation = animation_.Get()) {
        animation->StopLookAround();
    }
}

}  // namespace Ostrel
