#pragma once

#include <string_view>

// The gamepad's named actions, read through the input-mapping layer's
// player of the application (ApplicationManager::currentPlayer). Held: down
// in this frame; On / pressed: went down in this frame; Off / released: went
// up in this frame. Without a player every query reads not held / 0.
class JoystickInput {
public:
    JoystickInput() = delete;

    // The move axes read 0 below this size.
    static constexpr float kMoveDeadZone = 0.2f;

    [[nodiscard]] static float Horizontal();  // "Move Horizontal"
    [[nodiscard]] static float Vertical();    // "Move Vertical"
    [[nodiscard]] static float JoystickX();   // "Aim Horizontal", raw
    [[nodiscard]] static float JoystickY();   // "Aim Vertical", raw
    [[nodiscard]] static bool Interact();
    [[nodiscard]] static bool InteractOn();
    [[nodiscard]] static bool InteractOff();
    [[nodiscard]] static bool Kill();
    [[nodiscard]] static bool HolomodeOn();
    [[nodiscard]] static bool HolomodeOff();
    [[nodiscard]] static bool Pause();
    [[nodiscard]] static bool Running();  // "Run" held
    [[nodiscard]] static bool Fire();     // "Shoot" held
    [[nodiscard]] static bool WeaponWheelOn();
    [[nodiscard]] static bool WeaponWheelOff();
    [[nodiscard]] static bool Skip();

    // `value` with the move dead zone applied.
    [[nodiscard]] static float MoveAxis(float value);

private:
    [[nodiscard]] static float Axis(std::string_view action);
    [[nodiscard]] static bool Held(std::string_view action);
    [[nodiscard]] static bool Pressed(std::string_view action);
    [[nodiscard]] static bool Released(std::string_view action);
};
