#include "engine/core/TextCase.h"

#include "engine/serialization/Utf8.h"

namespace engine {

namespace {

// Latin Extended-A pairs an upper-case letter with the lower-case one after
// it; the pairing starts on an even code point below U+0138 and on an odd
// one in U+0139..U+0148 and U+0179..U+017E.
char32_t UpperLatinExtendedA(char32_t c) {
    if (c == 0x0131 || c == 0x0138 || c == 0x0149) {
        return c;  // dotless i, kra and 'n: no plain upper-case partner
    }
    if (c == 0x017F) {
        return 0x0053;  // long s
    }
    const bool oddUpper = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
    const bool isLower = oddUpper ? (c % 2 == 0) : (c % 2 == 1);
    return isLower ? c - 1 : c;
}

}  // namespace

char32_t ToUpperCodePoint(char32_t c) {
    if (c >= U'a' && c <= U'z') {
        return c - 0x20;
    }
    if (c < 0x00B5) {
        return c;
    }
    if (c == 0x00B5) {
        return 0x039C;  // micro sign -> Greek capital mu
    }
    if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) {
        return c - 0x20;
    }
    if (c == 0x00FF) {
        return 0x0178;
    }
    if (c >= 0x0100 && c <= 0x017F) {
        return UpperLatinExtendedA(c);
    }
    if (c >= 0x03B1 && c <= 0x03C9) {
        return c == 0x03C2 ? 0x03A3 : c - 0x20;  // final sigma -> capital sigma
    }
    if (c >= 0x03AC && c <= 0x03AF) {
        static constexpr char32_t kTonos[] = {0x0386, 0x0388, 0x0389, 0x038A};
        return kTonos[c - 0x03AC];
    }
    if (c >= 0x0430 && c <= 0x044F) {
        return c - 0x20;
    }
    if (c >= 0x0450 && c <= 0x045F) {
        return c - 0x50;
    }
    if (c >= 0x0460 && c <= 0x04FF && c != 0x0482 && !(c >= 0x0483 && c <= 0x0489)) {
        // Cyrillic extensions: pairs of upper then lower, except the
        // U+04C1..U+04CE block, which starts on an odd code point.
        if (c == 0x04CF) {
            return 0x04C0;
        }
        const bool oddUpper = c >= 0x04C1 && c <= 0x04CE;
        const bool isLower = oddUpper ? (c % 2 == 0) : (c % 2 == 1);
        return isLower ? c - 1 : c;
    }
    return c;
}

std::string ToUpperText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t c = 0;
        std::size_t length = 0;
        if (!DecodeUtf8(utf8, c, length)) {
            out += utf8.front();
            utf8.remove_prefix(1);
            continue;
        }
        if (!AppendUtf8(ToUpperCodePoint(c), out)) {
            out.append(utf8.substr(0, length));
        }
        utf8.remove_prefix(length);
    }
    return out;
}

}  // namespace engine
