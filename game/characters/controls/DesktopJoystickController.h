#pragma once

#include "game/characters/controls/AbstractControl.h"

// The gamepad source, working only while a gamepad is the active device:
// the move stick walks (running while "Run" is held), "Interact" held
// interacts, "Shoot" held fires in battle mode and "Kill" held hits, every
// frame. The aim stick past kAimThreshold aims (with aim assistance) and
// enters battle mode at once; below it battle mode ends. The throw offset
// is 3 m times the aim stick's deflection (at most 1), on the floor.
class DesktopJoystickController final : public AbstractControl {
public:
    static constexpr float kAimThreshold = 0.25f;
    static constexpr float kThrowDistance = 3.0f;

    [[nodiscard]] bool CheckInteracting() override;
    [[nodiscard]] bool CheckFire() override;
    [[nodiscard]] bool CheckHit() override;
    [[nodiscard]] engine::Vector2 GetInputDirection() override;
    [[nodiscard]] bool IsRunning() override;

protected:
    void Update() override;
};
