#pragma once

// Base64 with the standard alphabet (A-Z a-z 0-9 + /), "=" padding to a multiple of
// four characters and no line breaks.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serialization/SerialResult.h"

namespace engine {

[[nodiscard]] std::string Base64Encode(std::span<const std::byte> bytes);

// Decodes `text`. Fails, with the character offset, for a length that is not a multiple
// of four, a character outside the alphabet (whitespace and line breaks included), "="
// anywhere but in the last one or two places, and padded groups whose unused bits are
// not zero (so every byte string has exactly one accepted text).
[[nodiscard]] SerialResult<std::vector<std::byte>> Base64Decode(std::string_view text);

}  // namespace engine
