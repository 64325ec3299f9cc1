#pragma once

#include "engine/core/math/Plane.h"
#include "engine/core/math/Vector3.h"
#include "game/characters/controls/AbstractControl.h"

namespace Ostrel {
class CharacterController;
}

// Mouse aiming for the local player, while no gamepad is the active device:
// the right button enters battle mode when pressed and leaves it when
// released, the left button held fires; the aim turns towards the pointer
// (smoothed by the aim sensitivity per second of real time) and the throw
// offset follows the pointer's point on the ground plane, at most
// kMaxThrowDistance metres from the player. A pointer whose ray misses the
// plane (above the horizon) leaves the throw offset as it was. Raises no
// actions. Without a main camera only the buttons act.
class DesktopMouseController final : public AbstractControl {
public:
    static constexpr float kMaxThrowDistance = 3.0f;

    // The horizontal plane through the world origin, set when the source begins.
    engine::Plane Plane;
    engine::Vector3 _AimDir{0.0f, 0.0f, 1.0f};

protected:
    void Start() override;
    void Update() override;

private:
    void Aim(Ostrel::CharacterController& player);
    void AimThrow(Ostrel::CharacterController& player);
};
