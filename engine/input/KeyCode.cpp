/*
 * Translates between key codes and their text names in both directions. Letters, digits and
 * function keys are handled by arithmetic on consecutive enum values, the other keys by a linear
 * search through one table that both directions share, so a name given by KeyName leads back to
 * the same key. The tables hold lower-case names with single spaces, which is why KeyFromName
 * normalises its input before comparing.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <utility>

#include "engine/core/StringCase.h"

namespace engine {
namespace {

struct NamedKey {
    KeyCode key;
    std::string_view name;
};

// Names must be lower case with single spaces, or KeyFromName could not match them. Note that
// "enter" is the keypad key, while KeyCode::Return is "return".
constexpr std::array kNamedKeys{
    NamedKey{KeyCode::Backspace, "backspace"},
    NamedKey{KeyCode::Tab, "tab"},
    NamedKey{KeyCode::Return, "return"},
    NamedKey{KeyCode::Escape, "escape"},
    NamedKey{KeyCode::Space, "space"},
    NamedKey{KeyCode::Delete, "delete"},
    NamedKey{KeyCode::KeypadEnter, "enter"},
    NamedKey{KeyCode::UpArrow, "up"},
    NamedKey{KeyCode::DownArrow, "down"},
    NamedKey{KeyCode::RightArrow, "right"},
    NamedKey{KeyCode::LeftArrow, "left"},
    NamedKey{KeyCode::Insert, "insert"},
    NamedKey{KeyCode::Home, "home"},
    NamedKey{KeyCode::End, "end"},
    NamedKey{KeyCode::PageUp, "page up"},
    NamedKey{KeyCode::PageDown, "page down"},
    NamedKey{KeyCode::RightShift, "right shift"},
    NamedKey{KeyCode::LeftShift, "left shift"},
    NamedKey{KeyCode::RightControl, "right ctrl"},
    NamedKey{KeyCode::LeftControl, "left ctrl"},
    NamedKey{KeyCode::RightAlt, "right alt"},
    NamedKey{KeyCode::LeftAlt, "left alt"},
    NamedKey{KeyCode::Mouse0, "mouse 0"},
    NamedKey{KeyCode::Mouse1, "mouse 1"},
    NamedKey{KeyCode::Mouse2, "mouse 2"},
};

constexpr std::array<std::string_view, 26> kLetters{"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                    "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                                    "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::array<std::string_view, 10> kDigits{"0", "1", "2", "3", "4",
                                                   "5", "6", "7", "8", "9"};
constexpr std::array<std::string_view, 12> kFunctionKeys{"f1", "f2", "f3", "f4",  "f5",  "f6",
                                                         "f7", "f8", "f9", "f10", "f11", "f12"};

bool InRange(KeyCode key, KeyCode first, std::size_t count) {
    // The subtraction is signed, so a key below the first gives a negative offset and is rejected
    // before the cast to an unsigned type.
    const int offset = static_cast<int>(key) - static_cast<int>(first);
    return offset >= 0 && static_cast<std::size_t>(offset) < count;
}

// Lower case with every run of white space as one space, trimmed.
std::string Normalise(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == ' ' || c == '\t') {
            // A space is added only after a non-space, so leading blanks vanish and at most one
            // trailing space is left to remove after the loop: "  Left   ALT " becomes "left alt".
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += ToLowerAscii(c);
        }
    }
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

}  // namespace

std::string_view KeyName(KeyCode key) {
    if (InRange(key, KeyCode::A, kLetters.size())) {
        // KeyCode::A has the character code of 'a', 97, so KeyCode::C, 99, gives index 2 and "c".
        return kLetters[static_cast<std::size_t>(static_cast<int>(key) - 'a')];
    }
    if (InRange(key, KeyCode::Alpha0, kDigits.size())) {
        return kDigits[static_cast<std::size_t>(static_cast<int>(key) - '0')];
    }
    if (InRange(key, KeyCode::F1, kFunctionKeys.size())) {
        return kFunctionKeys[static_cast<std::size_t>(static_cast<int>(key) -
                                                      static_cast<int>(KeyCode::F1))];
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key) {
            return named.name;
        }
    }
    return {};
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
    const std::string wanted = Normalise(name);
    if (wanted.size() == 1) {
        const char c = wanted[0];
        // Letter and digit keys have their character codes as values, so a cast is enough. Any
        // other single character falls through to the tables and matches nothing there.
        if (c >= 'a' && c <= 'z') {
            return static_cast<KeyCode>(c);
        }
        if (c >= '0' && c <= '9') {
            return static_cast<KeyCode>(c);
        }
    }
    for (std::size_t i = 0; i < kFunctionKeys.size(); ++i) {
        if (wanted == kFunctionKeys[i]) {
            // For example, "f12" is at index 11 and gives 282 + 11 = 293, the value of
            // KeyCode::F12.
            return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + static_cast<int>(i));
        }
    }
    for (const NamedKey& named : kNamedKeys) {
        if (wanted == named.name) {
            return named.key;
        }
    }
    return std::nullopt;
}

}  // namespace engine
