/*
 * Decodes, checks and encodes UTF-8 one code point at a time, without shared state. IsValidUtf8
 * skips ASCII bytes itself and steps through the rest by the length DecodeUtf8 reports, so the
 * decoder decides what is well-formed there. AppendUtf8 refuses the same surrogates and too large
 * values that the decoder does.
 */
#include "engine/core/Utf8.h"

namespace engine {

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

bool DecodeUtf8(std::string_view text, char32_t& codePoint, std::size_t& length) {
    if (text.empty()) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t count = 0;
    char32_t value = 0;
    char32_t smallest = 0;  // below this the sequence is an overlong form
    if (lead < 0x80) {
        codePoint = lead;
        length = 1;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        count = 2;
        value = lead & 0x1F;
        // Two bytes hold 11 payload bits; C0 80 would give 0, which is below 0x80 and so refused
        // as overlong.
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot start a sequence.
        return false;
    }
    // Checked first so that the loop below never reads past the end of the view.
    if (text.size() < count) {
        return false;
    }
    for (std::size_t i = 1; i < count; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(c)) {
            return false;
        }
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (c & 0x3F);
    }
    if (value < smallest || value > kMaxCodePoint || IsSurrogate(value)) {
        return false;
    }
    codePoint = value;
    length = count;
    return true;
}

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        // Plain ASCII runs are by far the most common content; skip them quickly.
        if (static_cast<unsigned char>(text[0]) < 0x80) {
            text.remove_prefix(1);
            continue;
        }
        char32_t codePoint = 0;
        std::size_t length = 0;
        if (!DecodeUtf8(text, codePoint, length)) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

bool AppendUtf8(char32_t c, std::string& out) {
    if (c > kMaxCodePoint || IsSurrogate(c)) {
        return false;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // 0xE9 becomes C3 A9: the top bits go in the lead byte, the low six in the second.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return true;
}

}  // namespace engine
