#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/serialization/SerialResult.h"

namespace engine {

// JSON text nested deeper than this (arrays and objects inside each other)
// is refused before it is parsed: the parsed tree is copied and written by
// recursive code, and authored files need nowhere near this many levels.
inline constexpr int kMaxJsonDepth = 512;

// Where a byte of a text stands, both counted from 1; a column counts bytes.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};
// The position of the byte at `offset` (0-based; past the end means the end).
[[nodiscard]] TextPosition PositionInText(std::string_view text, std::size_t offset);

// Parses JSON text. A syntax error, or nesting deeper than `maxDepth`, is an
// error whose message names `file` and gives the line and column, as
// "file: line 3, column 7: syntax error ...". Never throws.
[[nodiscard]] SerialResult<nlohmann::json> ParseJson(std::string_view text, const std::string& file,
                                                     int maxDepth = kMaxJsonDepth);

// Reads a file of at most `maxBytes` and parses it as ParseJson does. A
// missing, unreadable or too large file is an error naming it.
[[nodiscard]] SerialResult<nlohmann::json> ReadJsonFile(const std::filesystem::path& file,
                                                        std::size_t maxBytes,
                                                        int maxDepth = kMaxJsonDepth);

}  // namespace engine
