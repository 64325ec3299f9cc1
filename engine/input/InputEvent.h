#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math/Vector2.h"
#include "engine/input/KeyCode.h"

namespace engine {

// Buttons of a gamepad in the common layout; South is the bottom face
// button ("a" on most pads).
enum class GamepadButton : std::uint8_t {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Back,
    Start,
    Guide,
    LeftStick,
    RightStick,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// Axes of a gamepad. Sticks run -1..1 with y up; triggers 0..1.
enum class GamepadAxis : std::uint8_t {
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger,
    Count
};

// Names as written in input files and mapping assets: "a", "b", "x", "y",
// "left shoulder", "right shoulder", "back", "start", "guide", "left stick",
// "right stick", "dpad up", "dpad down", "dpad left", "dpad right"; axes
// "left x", "left y", "right x", "right y", "left trigger", "right trigger".
// Lookups ignore letter case.
[[nodiscard]] std::string_view GamepadButtonName(GamepadButton button);
[[nodiscard]] std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);
[[nodiscard]] std::string_view GamepadAxisName(GamepadAxis axis);
[[nodiscard]] std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name);

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

// One change of a device, as the host reports it or an input file replays
// it. Which fields count depends on the type:
//   Key            key, down
//   MouseButton    button (0 left, 1 right, 2 middle), down
//   MouseMove      position (screen pixels, origin bottom left, y up)
//   MouseWheel     delta (notches; y positive away from the user)
//   Touch          finger, phase (Began, Moved, Ended or Canceled), position,
//                  pressure, maximumPressure
//   GamepadConnect slot (0..3), name (empty: the pad was unplugged)
//   GamepadButton  slot, button, down
//   GamepadAxis    slot, axis, value
//   PressureSupport down (the screen reports touch pressure)
struct InputEvent {
    enum class Type : std::uint8_t {
        Key,
        MouseButton,
        MouseMove,
        MouseWheel,
        Touch,
        GamepadConnect,
        GamepadButton,
        GamepadAxis,
        PressureSupport
    };

    Type type = Type::Key;
    KeyCode key = KeyCode::None;
    bool down = false;
    int button = 0;
    Vector2 position;
    Vector2 delta;
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    float pressure = 1;
    float maximumPressure = 1;
    int slot = 0;
    std::string name;
    GamepadButton padButton = GamepadButton::South;
    GamepadAxis axis = GamepadAxis::LeftX;
    float value = 0;

    static InputEvent KeyChange(KeyCode key, bool down);
    static InputEvent Mouse(int button, bool down);
    static InputEvent MouseMoveTo(Vector2 position);
    static InputEvent Wheel(Vector2 notches);
    static InputEvent TouchAt(int finger, TouchPhase phase, Vector2 position, float pressure = 1,
                              float maximumPressure = 1);
    static InputEvent PadConnect(int slot, std::string name);
    static InputEvent PadButton(int slot, GamepadButton button, bool down);
    static InputEvent PadAxis(int slot, GamepadAxis axis, float value);
    static InputEvent Pressure(bool supported);

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

}  // namespace engine
