#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/InputMap.h"
#include "engine/input/KeyCode.h"

namespace engine {

class InputState;

// A player of the input-mapping layer: its named buttons and axes, read from
// the current frame's raw input (Input). The player keeps no input of its
// own, so "down" and "up" follow the raw frame: down means held now and not
// at the end of the previous frame.
//
// An action name the map does not define is a warning (once per name) and
// reads as not held / 0.
class InputPlayer {
public:
    // Compiles the player's bindings; a binding with an unknown action, key,
    // button or axis is a warning naming `mapName`, the player and the
    // binding, and is dropped.
    InputPlayer(const InputMap& map, const InputPlayerDefinition& definition,
                const std::string& mapName);

    [[nodiscard]] int Id() const { return id_; }
    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] bool IsSystem() const { return system_; }

    [[nodiscard]] bool GetButton(std::string_view action) const;
    [[nodiscard]] bool GetButtonDown(std::string_view action) const;
    [[nodiscard]] bool GetButtonUp(std::string_view action) const;
    // -1..1 for sticks, 0..1 for triggers and buttons; the binding of largest
    // size wins.
    [[nodiscard]] float GetAxis(std::string_view action) const;
    // The action's value at the end of the previous frame.
    [[nodiscard]] float GetAxisPrevious(std::string_view action) const;

private:
    struct Compiled {
        InputSource source;
        KeyCode key = KeyCode::None;
        KeyCode negativeKey = KeyCode::None;
        GamepadButton button = GamepadButton::South;
        GamepadAxis axis = GamepadAxis::LeftX;
        int gamepad = -1;
        bool invert = false;
        float deadZone = 0;
        float threshold = 0.5f;
    };

    [[nodiscard]] const std::vector<Compiled>* Find(std::string_view action) const;
    [[nodiscard]] static float Value(const Compiled& b, const InputState& s, bool previous);
    [[nodiscard]] bool Held(std::string_view action, bool previous) const;
    [[nodiscard]] float Axis(std::string_view action, bool previous) const;

    int id_;
    std::string name_;
    bool system_;
    std::unordered_map<std::string, std::vector<Compiled>> actions_;
};

}  // namespace engine
