/*
 * Resolves the names in authored bindings to enum values once, at construction, and answers each
 * query from the current raw input state. Held and Axis find the action's compiled bindings,
 * evaluate each with Value and combine them: one above its threshold is enough for a button, the
 * largest size wins for an axis. The `previous` flag selects the last frame's state, and the down
 * and up queries compare both frames.
 */
#include "engine/input/InputPlayer.h"

#include <cmath>
#include <optional>
#include <set>

#include "engine/core/Debug.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// Looked up on each query rather than stored, so a player follows whichever input system is
// current. Null makes queries read as not held or 0.
const InputState* CurrentState() {
    const InputSystem* system = InputSystem::Current();
    return system ? &system->State() : nullptr;
}

// The set is shared by all players, so a name missing from two maps is still reported once.
void WarnUnknownActionOnce(std::string_view action) {
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(std::string(action)).second) {
        Debug::LogWarningFormat("Input action \"{0}\" is not defined in the input map",
                                std::string(action));
    }
}

// The key a binding names; nullopt (and a warning) for an unknown name.
std::optional<KeyCode> BindingKey(const std::string& name, const std::string& where) {
    const auto key = KeyFromName(name);
    if (!key) {
        Debug::LogWarningFormat("{0}: no key is named \"{1}\"; binding dropped", where, name);
    }
    return key;
}

}  // namespace

InputPlayer::InputPlayer(const InputMap& map, const InputPlayerDefinition& definition,
                         const std::string& mapName)
    : id_(definition.Id), name_(definition.Name), system_(definition.System) {
    // Each defined action gets an entry even without bindings, which lets Find tell an unbound
    // action, silently 0, from an undefined one.
    for (const InputActionDefinition& action : map.Actions) {
        actions_[action.Name];
    }
    // Counts dropped bindings too, so the number in a warning is the binding's zero-based place in
    // the asset.
    int index = 0;
    for (const InputBinding& b : definition.Bindings) {
        const std::string where = mapName + ", player " + std::to_string(definition.Id) +
                                  ", binding " + std::to_string(index++) + " (\"" + b.Action +
                                  "\")";
        auto action = actions_.find(b.Action);
        if (action == actions_.end()) {
            Debug::LogWarningFormat("{0}: the action is not defined; binding dropped", where);
            continue;
        }
        Compiled c{b.Source};
        c.gamepad = b.Gamepad;
        c.invert = b.Invert;
        // Value compares sizes, so the sign is removed: -0.2 acts as 0.2.
        c.deadZone = std::fabs(b.DeadZone);
        c.threshold = b.Threshold;
        if (b.Source == InputSource::Key) {
            const auto key = BindingKey(b.Key, where);
            if (!key) {
                continue;
            }
            c.key = *key;
            // The negative key is optional, but a name that is given and unknown drops the whole
            // binding instead of leaving half an axis.
            if (!b.NegativeKey.empty()) {
                const auto negative = BindingKey(b.NegativeKey, where);
                if (!negative) {
                    continue;
                }
                c.negativeKey = *negative;
            }
        } else if (b.Source == InputSource::MouseButton) {
            if (b.MouseButton < 0 || b.MouseButton > 2) {
                Debug::LogWarningFormat("{0}: mouse button {1} does not exist; binding dropped",
                                        where, b.MouseButton);
                continue;
            }
            // Mouse buttons become key codes so that Value reads them like keys. This needs the
            // mouse codes to be consecutive from Mouse0.
            c.key = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b.MouseButton);
        } else if (b.Source == InputSource::GamepadButton) {
            const auto button = GamepadButtonFromName(b.Button);
            if (!button) {
                Debug::LogWarningFormat("{0}: no gamepad button is named \"{1}\"; binding dropped",
                                        where, b.Button);
                continue;
            }
            c.button = *button;
        } else {
            const auto axis = GamepadAxisFromName(b.Axis);
            if (!axis) {
                Debug::LogWarningFormat("{0}: no gamepad axis is named \"{1}\"; binding dropped",
                                        where, b.Axis);
                continue;
            }
            c.axis = *axis;
        }
        action->second.push_back(c);
    }
}

const std::vector<InputPlayer::Compiled>* InputPlayer::Find(std::string_view action) const {
    const auto it = actions_.find(std::string(action));
    if (it == actions_.end()) {
        WarnUnknownActionOnce(action);
        return nullptr;
    }
    return &it->second;
}

float InputPlayer::Value(const Compiled& b, const InputState& s, bool previous) {
    auto keyHeld = [&](KeyCode key) {
        return key != KeyCode::None && (previous ? s.WasKeyHeld(key) : s.GetKey(key));
    };
    if (b.source == InputSource::Key || b.source == InputSource::MouseButton) {
        // Opposite keys held together cancel to 0, and the negative key alone gives -1. Mouse
        // bindings leave negativeKey at None, which keyHeld reports as not held.
        float v = (keyHeld(b.key) ? 1.0f : 0.0f) - (keyHeld(b.negativeKey) ? 1.0f : 0.0f);
        return b.invert ? -v : v;
    }
    float best = 0;
    // A negative slot scans all pads; slot 2 gives first = last = 2, a single pass.
    const int first = b.gamepad < 0 ? 0 : b.gamepad;
    const int last = b.gamepad < 0 ? InputState::kGamepadSlots - 1 : b.gamepad;
    for (int slot = first; slot <= last; ++slot) {
        const GamepadState& pad = previous ? s.PreviousGamepad(slot) : s.Gamepad(slot);
        if (pad.name.empty()) {
            continue;
        }
        float v = 0;
        if (b.source == InputSource::GamepadButton) {
            v = pad.buttons[static_cast<std::size_t>(b.button)] ? 1.0f : 0.0f;
        } else {
            v = pad.axes[static_cast<std::size_t>(b.axis)];
            // Values outside the dead zone are not rescaled: with a dead zone of 0.2, an input of
            // 0.2 gives 0 and 0.21 stays 0.21.
            if (std::fabs(v) <= b.deadZone) {
                v = 0;
            }
        }
        if (b.invert) {
            v = -v;
        }
        // The comparison is strict, so on equal sizes the lower slot wins: 0.5 on pad 0 and -0.5
        // on pad 1 give 0.5.
        if (std::fabs(v) > std::fabs(best)) {
            best = v;
        }
    }
    return best;
}

bool InputPlayer::Held(std::string_view action, bool previous) const {
    const auto* bindings = Find(action);
    const InputState* s = CurrentState();
    if (!bindings || !s) {
        return false;
    }
    for (const Compiled& b : *bindings) {
        // The sign counts here: an axis at -0.9 does not press the button unless Invert turns it
        // into 0.9. A value equal to the threshold does not press it either.
        if (Value(b, *s, previous) > b.threshold) {
            return true;
        }
    }
    return false;
}

float InputPlayer::Axis(std::string_view action, bool previous) const {
    const auto* bindings = Find(action);
    const InputState* s = CurrentState();
    if (!bindings || !s) {
        return 0;
    }
    float best = 0;
    for (const Compiled& b : *bindings) {
        const float v = Value(b, *s, previous);
        // On equal sizes the binding listed first wins, so a key giving 1 beats a later stick at
        // -1.
        if (std::fabs(v) > std::fabs(best)) {
            best = v;
        }
    }
    return best;
}

bool InputPlayer::GetButton(std::string_view action) const {
    return Held(action, false);
}
bool InputPlayer::GetButtonDown(std::string_view action) const {
    // Compares the action as a whole, so pressing a second bound control while the first is held
    // gives no new "down".
    return Held(action, false) && !Held(action, true);
}
bool InputPlayer::GetButtonUp(std::string_view action) const {
    return !Held(action, false) && Held(action, true);
}
float InputPlayer::GetAxis(std::string_view action) const {
    return Axis(action, false);
}
float InputPlayer::GetAxisPrevious(std::string_view action) const {
    return Axis(action, true);
}

}  // namespace engine
