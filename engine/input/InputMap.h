#pragma once

#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

enum class InputActionType { Button, Axis };
enum class InputSource { Key, MouseButton, GamepadButton, GamepadAxis };

// A named action of the game ("Interact", "Move Horizontal").
struct InputActionDefinition {
    std::string Name;
    InputActionType Type = InputActionType::Button;
};

// One physical control that drives an action for a player.
//   Key:           Key gives 1 while held; on an axis action NegativeKey gives -1.
//   MouseButton:   MouseButton (0 left, 1 right, 2 middle) gives 1 while held.
//   GamepadButton: Button (a gamepad button name, "a", "start") gives 1 while held.
//   GamepadAxis:   Axis (a gamepad axis name, "left x") gives its value, negated
//                  with Invert, 0 while its size is at most DeadZone.
// Gamepad is the pad's slot; -1 reads every connected pad (buttons: any
// held; axes: the value of largest size). A binding counts as pressed for a
// button query when its value is above Threshold.
struct InputBinding {
    std::string Action;
    InputSource Source = InputSource::Key;
    std::string Key;
    std::string NegativeKey;
    int MouseButton = 0;
    std::string Button;
    std::string Axis;
    int Gamepad = -1;
    bool Invert = false;
    float DeadZone = 0;
    float Threshold = 0.5f;
};

// A player of the mapping layer: an id (0, 1, ...) and its bindings. The
// system player (System true) is the one that stands for no person in
// particular; its id is not used.
struct InputPlayerDefinition {
    int Id = 0;
    std::string Name;
    bool System = false;
    std::vector<InputBinding> Bindings;
};

// The input-mapping asset ("Input/input"): the actions and, per player, which
// keys, mouse buttons and gamepad controls drive them. Authored as a
// configuration asset of type "Engine.Input.InputMap".
class InputMap : public Asset {
public:
    std::vector<InputActionDefinition> Actions;
    std::vector<InputPlayerDefinition> Players;
};

}  // namespace engine
