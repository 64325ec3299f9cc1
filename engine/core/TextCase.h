#pragma once

#include <string>
#include <string_view>

namespace engine {

// Upper and lower case of interface text (UTF-8), independent of the
// process locale: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic
// (including the Ukrainian, Belarusian and Serbian letters) change case;
// other characters are copied. Ill-formed bytes are copied unchanged.
[[nodiscard]] std::string ToUpperText(std::string_view text);
[[nodiscard]] std::string ToLowerText(std::string_view text);
[[nodiscard]] char32_t ToUpperChar(char32_t c);
[[nodiscard]] char32_t ToLowerChar(char32_t c);

}  // namespace engine
