#pragma once

#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

namespace engine {

// One finger on the screen during one frame.
struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin bottom left, y up
    Vector2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
    // Pressure and its maximum in the device's units; both 1 when the screen
    // does not report pressure (PressureSupported false), so a ratio of the
    // two is always defined.
    float pressure = 1;
    float maximumPossiblePressure = 1;
    // The finger came down this frame (also when it has already lifted again).
    bool began = false;

    friend bool operator==(const Touch&, const Touch&) = default;
};

struct GamepadState {
    std::string name;  // empty: no pad in this slot
    std::array<bool, static_cast<std::size_t>(GamepadButton::Count)> buttons{};
    std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> axes{};

    friend bool operator==(const GamepadState&, const GamepadState&) = default;
};

// What the devices report during one frame: held state, what went down or
// up this frame, the mouse, the touches, the gamepads and the named axes.
// A frame is BeginFrame, then Apply for each event of the frame in order,
// then EndEvents. Two states are equal when every reading is the same, so a
// replayed frame can be compared with a live one.
//
// Named axes and their smoothing, per frame of `unscaledDelta` seconds:
//   "Horizontal": D or Right arrow +1, A or Left arrow -1; "Vertical": W or
//   Up +1, S or Down -1 (both: 0). The smoothed value moves towards the raw
//   value by 3 units per second; pressing the opposite way first snaps it
//   to 0; it never leaves [-1, 1]. GetAxisRaw gives the raw -1, 0 or 1.
//   "Mouse X", "Mouse Y": the pointer's movement this frame in pixels x 0.1.
//   "Mouse ScrollWheel": the wheel's notches this frame (y) x 0.1.
// Unsmoothed axes read the same through both queries.
class InputState {
public:
    static constexpr int kGamepadSlots = 4;
    static constexpr int kMouseButtons = 3;
    static constexpr float kAxisSpeed = 3.0f;

    void BeginFrame();
    // Unknown or out-of-range values are a warning naming the event and are
    // ignored; non-finite numbers read as 0.
    void Apply(const InputEvent& event);
    void EndEvents(float unscaledDelta);

    // Keys (Mouse0..Mouse2 read the mouse buttons).
    [[nodiscard]] bool GetKey(KeyCode key) const;
    [[nodiscard]] bool GetKeyDown(KeyCode key) const;
    [[nodiscard]] bool GetKeyUp(KeyCode key) const;
    [[nodiscard]] bool WasKeyHeld(KeyCode key) const;  // at the end of the previous frame
    [[nodiscard]] bool AnyKey() const;
    [[nodiscard]] bool AnyKeyDown() const;

    // Mouse buttons 0 (left), 1 (right), 2 (middle); others read false.
    [[nodiscard]] bool GetMouseButton(int button) const;
    [[nodiscard]] bool GetMouseButtonDown(int button) const;
    [[nodiscard]] bool GetMouseButtonUp(int button) const;
    [[nodiscard]] Vector2 MousePosition() const { return mousePosition_; }
    [[nodiscard]] Vector2 MouseDelta() const { return mouseDelta_; }
    [[nodiscard]] Vector2 MouseScrollDelta() const { return wheel_; }
    // The mouse follows the first touch (position and button 0); on by default.
    [[nodiscard]] bool SimulateMouseWithTouches() const { return simulateMouse_; }
    void SetSimulateMouseWithTouches(bool on) { simulateMouse_ = on; }

    [[nodiscard]] const std::vector<Touch>& Touches() const { return touches_; }
    [[nodiscard]] bool PressureSupported() const { return pressureSupported_; }

    // Slots 0..kGamepadSlots-1; an empty state for other slots.
    [[nodiscard]] const GamepadState& Gamepad(int slot) const;
    [[nodiscard]] const GamepadState& PreviousGamepad(int slot) const;
    // The names of slots 0 up to the highest that was ever connected, an
    // empty name for a slot that is unplugged now.
    [[nodiscard]] std::vector<std::string> JoystickNames() const;

    // Named axes as described above; an unknown name reads 0 (and warns once).
    [[nodiscard]] float GetAxis(std::string_view name) const;
    [[nodiscard]] float GetAxisRaw(std::string_view name) const;

    friend bool operator==(const InputState&, const InputState&) = default;

private:
    static constexpr std::size_t kKeySlots = 512;

    void ApplyKey(KeyCode key, bool down);
    void ApplyMouseButton(int button, bool down);
    void ApplyTouch(const InputEvent& event);
    void ApplyGamepad(const InputEvent& event);
    void SimulateMouse();
    [[nodiscard]] float RawKeyAxis(KeyCode positive, KeyCode positiveAlt, KeyCode negative,
                                   KeyCode negativeAlt) const;

    std::bitset<kKeySlots> held_;
    std::bitset<kKeySlots> down_;
    std::bitset<kKeySlots> up_;
    std::bitset<kKeySlots> previousHeld_;
    Vector2 mousePosition_;
    Vector2 mouseDelta_;
    Vector2 mouseAtFrameStart_;
    Vector2 wheel_;
    std::vector<Touch> touches_;
    std::array<GamepadState, kGamepadSlots> pads_{};
    std::array<GamepadState, kGamepadSlots> previousPads_{};
    int highestPadSlot_ = -1;
    float horizontal_ = 0;
    float vertical_ = 0;
    bool pressureSupported_ = false;
    bool simulateMouse_ = true;
    bool mouseFromTouch_ = false;
};

}  // namespace engine
