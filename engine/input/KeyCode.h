#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Keys of the keyboard and buttons of the mouse, by code. The values are
// stable (they are what recorded input files would hold if they stored
// numbers; they store names).
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    KeypadEnter = 271,
    UpArrow = 273,
    DownArrow,
    RightArrow,
    LeftArrow,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    RightShift = 303,
    LeftShift,
    RightControl,
    LeftControl,
    RightAlt,
    LeftAlt,
    Mouse0 = 323,
    Mouse1,
    Mouse2,
};

// The key's name: lower case, as people write them ("a", "1", "escape",
// "left alt", "up", "space", "mouse 0"). Empty for None and unnamed values.
[[nodiscard]] std::string_view KeyName(KeyCode key);
// The key named `name`, ignoring letter case and runs of spaces ("Left Alt",
// "left alt", "ESCAPE"); empty for a name no key has.
[[nodiscard]] std::optional<KeyCode> KeyFromName(std::string_view name);

}  // namespace engine
