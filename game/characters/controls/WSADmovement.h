#pragma once

#include "game/characters/controls/AbstractControl.h"

// Keyboard movement: the axes "Horizontal" and "Vertical" (WSAD or the
// arrows), damped, and running while Left Shift is held. It stands still,
// without a final zero direction, while a gamepad is the active device.
//
// Damping: each frame the actual direction closes the fraction
// 1 - exp(-dt / Dampening) of its gap to the keys' direction (dt the scaled
// frame time in seconds), so the response takes the same time at every
// frame rate; Dampening is the time constant in seconds, 0 (or less) means
// immediate. A direction shorter than sqrt(kSnapSquared) reads as zero; on
// the way down it becomes zero at once, on the way up it keeps growing, so
// movement starts for every Dampening.
class WSADmovement final : public AbstractControl {
public:
    static constexpr float kSnapSquared = 0.1f;

    engine::Vector2 ActualDirection;
    engine::Vector2 DesiredDirection;
    float Dampening = 0.0f;  // seconds, authored

    // Moves ActualDirection towards `desired` over `deltaTime` seconds.
    void Damp(const engine::Vector2& desired, float deltaTime);

    [[nodiscard]] engine::Vector2 GetInputDirection() override;
    [[nodiscard]] bool IsRunning() override;

protected:
    void Start() override;
    void Update() override;
};
