/*
 * Maps screen input onto the floor plane and the sensitivity setting onto an aiming speed.
 */
#include "game/characters/controls/ControlSpace.h"

#include "game/framework/config/GameSettings.h"

engine::Vector3 ControlSpace::Screen2WorldVector(const engine::Vector2& screen) {
    return {screen.x, 0.0f, screen.y};
}

float ControlSpace::AimSensitivity() {
    return 5.0f + 20.0f * GameSettings::Settings().Sensitivity.Value();
}
