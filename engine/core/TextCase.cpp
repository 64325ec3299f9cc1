/*
 * Changes the case of UTF-8 text one code point at a time. ToUpperText and ToLowerText pass their
 * character function to Map, which decodes, converts and encodes again. The character functions
 * try the blocks with a fixed offset first, then single exceptions, and last the table of
 * alternating pairs. No character turns into several, so ß, whose capital is commonly written SS,
 * stays as it is.
 */
#include "engine/core/TextCase.h"

#include "engine/core/Utf8.h"

namespace engine {
namespace {

// Ranges where capital and small letters alternate: even code point capital,
// the next one small (or odd capital when `oddCapital`).
struct PairRange {
    char32_t first;
    char32_t last;
    bool oddCapital;
};
// 0x0130 and 0x0131 are left out, as they are neighbours but not a capital and its small letter.
constexpr PairRange kPairRanges[] = {
    {0x0100, 0x012F, false}, {0x0132, 0x0137, false}, {0x0139, 0x0148, true},
    {0x014A, 0x0177, false}, {0x0179, 0x017E, true},  {0x0460, 0x0481, false},
    {0x048A, 0x04BF, false}, {0x04C1, 0x04CE, true},  {0x04D0, 0x04FF, false},
};

const PairRange* PairRangeOf(char32_t c) {
    for (const PairRange& r : kPairRanges) {
        if (c >= r.first && c <= r.last) {
            return &r;
        }
    }
    return nullptr;
}

bool IsCapitalInPair(const PairRange& r, char32_t c) {
    return ((c % 2) == 1) == r.oddCapital;
}

template <class F>
std::string Map(std::string_view text, F&& mapChar) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t c = 0;
        std::size_t length = 0;
        if (!DecodeUtf8(text, c, length)) {
            // One byte is copied and skipped, so the loop moves on and decoding resumes at the
            // next byte.
            out += text.front();
            text.remove_prefix(1);
            continue;
        }
        if (!AppendUtf8(mapChar(c), out)) {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace

char32_t ToUpperChar(char32_t c) {
    // 0xF7 is the division sign, not a letter; 0x3C2 minus 0x20 would give the unassigned 0x3A2.
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
        (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F)) {
        return c - 0x20;
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c == 0x3C2) {  // final sigma
        return 0x3A3;
    }
    if (c == 0xB5) {  // micro sign
        return 0x39C;
    }
    if (c >= 0x3AC && c <= 0x3AF) {  // Greek with tonos
        static constexpr char32_t kTonos[] = {0x386, 0x388, 0x389, 0x38A};
        return kTonos[c - 0x3AC];
    }
    if (c >= 0x450 && c <= 0x45F) {
        return c - 0x50;
    }
    if (const PairRange* r = PairRangeOf(c); r && !IsCapitalInPair(*r, c)) {
        return c - 1;
    }
    return c;
}

// Capital sigma becomes 0x3C3 even at the end of a word, so a final sigma does not survive a trip
// through upper case.
char32_t ToLowerChar(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c == 0x178) {
        return 0xFF;
    }
    if (c == 0x386) {  // Greek with tonos
        return 0x3AC;
    }
    if (c >= 0x388 && c <= 0x38A) {
        return c + 0x25;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    if (const PairRange* r = PairRangeOf(c); r && IsCapitalInPair(*r, c) && c + 1 <= r->last) {
        return c + 1;
    }
    return c;
}

std::string ToUpperText(std::string_view text) {
    return Map(text, ToUpperChar);
}

std::string ToLowerText(std::string_view text) {
    return Map(text, ToLowerChar);
}

}  // namespace engine
