#pragma once

#include <string>
#include <string_view>

namespace engine {

// Upper case of player-visible UTF-8 text. Covers the scripts the game's
// string tables use: ASCII, Latin-1 and Latin Extended-A, Greek and
// Cyrillic; other characters (and "ß", which has no single upper-case
// letter) are kept as they are. Malformed bytes are copied unchanged, so
// the result is never shorter than valid input would allow.
[[nodiscard]] std::string ToUpperText(std::string_view utf8);
[[nodiscard]] char32_t ToUpperCodePoint(char32_t c);

}  // namespace engine
