/*
 * Translates gamepad buttons and axes to and from their text names, and builds input events. Both
 * name directions share one table per enum, indexed by the enumerator's number. Each factory
 * starts from a default InputEvent, sets its type and fills only the fields that this type uses,
 * so a reader should check the type before the other fields.
 */
#include "engine/input/InputEvent.h"

#include <array>

#include "engine/core/StringCase.h"

namespace engine {
namespace {

// The position of a name is the number of its enumerator, so the order here must follow
// GamepadButton. Too many names do not compile, but too few leave empty ones at the end without an
// error.
constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadButton::Count)> kButtonNames{
    "a",         "b",         "x",         "y",          "left shoulder", "right shoulder",
    "back",      "start",     "guide",     "left stick", "right stick",   "dpad up",
    "dpad down", "dpad left", "dpad right"};
constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadAxis::Count)> kAxisNames{
    "left x", "left y", "right x", "right y", "left trigger", "right trigger"};

// E cannot be deduced from the arguments and is named by the caller. The index of the first match
// becomes the enumerator: "DPAD UP" matches entry 11 of the button names, whatever its case.
template <class E, std::size_t N>
std::optional<E> Lookup(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (EqualsIgnoringCase(names[i], name)) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string_view GamepadButtonName(GamepadButton button) {
    const auto i = static_cast<std::size_t>(button);
    // Count and anything beyond it give an empty name instead of reading past the table.
    return i < kButtonNames.size() ? kButtonNames[i] : std::string_view{};
}
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
    return Lookup<GamepadButton>(kButtonNames, name);
}
std::string_view GamepadAxisName(GamepadAxis axis) {
    const auto i = static_cast<std::size_t>(axis);
    return i < kAxisNames.size() ? kAxisNames[i] : std::string_view{};
}
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name) {
    return Lookup<GamepadAxis>(kAxisNames, name);
}

InputEvent InputEvent::KeyChange(KeyCode key, bool down) {
    InputEvent e;
    e.type = Type::Key;
    e.key = key;
    e.down = down;
    return e;
}
InputEvent InputEvent::Mouse(int button, bool down) {
    InputEvent e;
    e.type = Type::MouseButton;
    e.button = button;
    e.down = down;
    return e;
}
InputEvent InputEvent::MouseMoveTo(Vector2 position) {
    InputEvent e;
    e.type = Type::MouseMove;
    e.position = position;
    return e;
}
// The amount goes into delta, not position, so a wheel event carries no pointer location.
InputEvent InputEvent::Wheel(Vector2 notches) {
    InputEvent e;
    e.type = Type::MouseWheel;
    e.delta = notches;
    return e;
}
// Pressure is stored as given together with its maximum; no ratio is worked out here.
InputEvent InputEvent::TouchAt(int finger, TouchPhase phase, Vector2 position, float pressure,
                               float maximumPressure) {
    InputEvent e;
    e.type = Type::Touch;
    e.finger = finger;
    e.phase = phase;
    e.position = position;
    e.pressure = pressure;
    e.maximumPressure = maximumPressure;
    return e;
}
InputEvent InputEvent::PadConnect(int slot, std::string name) {
    InputEvent e;
    e.type = Type::GamepadConnect;
    e.slot = slot;
    e.name = std::move(name);
    return e;
}
// The button goes into padButton, apart from the plain number in `button` that mouse events use.
InputEvent InputEvent::PadButton(int slot, GamepadButton button, bool down) {
    InputEvent e;
    e.type = Type::GamepadButton;
    e.slot = slot;
    e.padButton = button;
    e.down = down;
    return e;
}
// The value is passed on unchanged, with no clamping or dead zone at this stage.
InputEvent InputEvent::PadAxis(int slot, GamepadAxis axis, float value) {
    InputEvent e;
    e.type = Type::GamepadAxis;
    e.slot = slot;
    e.axis = axis;
    e.value = value;
    return e;
}
InputEvent InputEvent::Pressure(bool supported) {
    InputEvent e;
    e.type = Type::PressureSupport;
    // The down flag doubles as the answer here: true means that pressure is supported, not that
    // something is pressed.
    e.down = supported;
    return e;
}

}  // namespace engine
