#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace engine {

// Letter case for names the engine compares without regard to it (scene
// names, resource paths). ASCII only: those names are ASCII by convention,
// and the interface's text has its own case rules.
[[nodiscard]] inline char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] inline std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return ToLowerAscii(c); });
    return out;
}

[[nodiscard]] inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ToLowerAscii(x) == ToLowerAscii(y);
           });
}

}  // namespace engine
