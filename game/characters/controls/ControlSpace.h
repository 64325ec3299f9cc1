#pragma once

#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

// The conversions the input sources share.
class ControlSpace {
public:
    ControlSpace() = delete;

    // A direction in screen axes (x right, y up) as a world direction on the
    // floor, of the same length. The levels' camera looks along +z, so screen
    // x is world x and screen y is world z; the follow camera will give its
    // own conversion here.
    [[nodiscard]] static engine::Vector3 Screen2WorldVector(const engine::Vector2& screen);
    // The aiming speed of the mouse and the aim stick, per second: 5 + 20 x
    // the setting Sensitivity (0..1 gives 5..25).
    [[nodiscard]] static float AimSensitivity();
};
