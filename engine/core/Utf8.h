#pragma once

// Strict UTF-8 checks shared by the binary readers and writers: stored text must
// be well-formed (no overlong forms, no surrogate code points, nothing above U+10FFFF).

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// True when `text` is well-formed UTF-8.
[[nodiscard]] bool IsValidUtf8(std::string_view text);

// Decodes the code point at the start of `text`. On success stores it and the number of
// bytes it took (1 to 4) and returns true; returns false for an empty, truncated or
// malformed sequence and leaves the outputs unchanged.
[[nodiscard]] bool DecodeUtf8(std::string_view text, char32_t& codePoint, std::size_t& length);

// Appends the UTF-8 form of `codePoint`. Returns false (and appends nothing) for a
// surrogate or a value above U+10FFFF.
[[nodiscard]] bool AppendUtf8(char32_t codePoint, std::string& out);

}  // namespace engine
