/*
 * Converts bytes to Base64 text and back through lookup tables built at compile time. Encoding
 * takes whole three-byte groups as two 12-bit halves from the pair table, then handles a tail of
 * one or two bytes with the plain alphabet. Decoding maps each character to a digit or a negative
 * marker, rebuilds the 24-bit group and stops at the first fault with its character offset. The
 * tables are constant and the functions keep no state between calls.
 */
#include "engine/serialization/Base64.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers are negative, so neither can be mistaken for a digit, which runs from 0 to 63.
constexpr std::int8_t kInvalid = -1;
constexpr std::int8_t kPad = -2;

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table) {
        // A zero entry would read as the digit for 'A', so every slot is marked invalid before the
        // real digits go in.
        entry = kInvalid;
    }
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        // The cast keeps the index in 0 to 255 even where plain char is signed.
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    table[static_cast<unsigned char>('=')] = kPad;
    return table;
}

constexpr std::array<std::int8_t, 256> kDecode = MakeDecodeTable();

// The two characters of every 12-bit half of a 3-byte group, so that a group
// takes two look-ups instead of four.
constexpr std::array<std::array<char, 2>, 4096> MakePairTable() {
    std::array<std::array<char, 2>, 4096> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The upper six bits pick the first character and the lower six the second: 0x4D6 splits
        // into 19 and 22, giving "TW".
        table[i] = {kAlphabet[i >> 6], kAlphabet[i & 0x3F]};
    }
    return table;
}

constexpr std::array<std::array<char, 2>, 4096> kPairs = MakePairTable();

SerialError DecodeError(std::size_t offset, std::string what) {
    return SerialError{"Base64: " + std::move(what), offset, {}};
}

std::string Describe(char c) {
    const auto code = static_cast<unsigned char>(c);
    // Visible ASCII is quoted; a space, a control character or a non-ASCII byte is shown by
    // number, so a line feed reads "byte 10".
    if (code >= 0x21 && code < 0x7F) {
        return std::string("'") + c + "'";
    }
    return "byte " + std::to_string(code);
}

}  // namespace

std::string Base64Encode(std::span<const std::byte> bytes) {
    // Sized once and filled by index: appending character by character costs a
    // capacity check each, and checkpoints encode every component's payload.
    std::string text((bytes.size() + 2) / 3 * 4, '=');
    char* out = text.data();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    // Rounded down to a multiple of three: 5 bytes give 3, which leaves a tail of 2.
    const std::size_t whole = bytes.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3, out += 4) {
        const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) |
                                    std::uint32_t{in[i + 2]};
        const auto& high = kPairs[group >> 12];
        const auto& low = kPairs[group & 0xFFF];
        out[0] = high[0];
        out[1] = high[1];
        out[2] = low[0];
        out[3] = low[1];
    }
    // The tail fills only the places that carry data, and the '=' fill from the construction of
    // the text remains as padding. The single byte 0x4D becomes group 0x4D0000, whose digits 19
    // and 16 give "TQ==".
    const std::size_t left = bytes.size() - whole;
    if (left > 0) {
        std::uint32_t group = std::uint32_t{in[whole]} << 16;
        if (left == 2) {
            group |= std::uint32_t{in[whole + 1]} << 8;
        }
        out[0] = kAlphabet[(group >> 18) & 0x3F];
        out[1] = kAlphabet[(group >> 12) & 0x3F];
        if (left == 2) {
            out[2] = kAlphabet[(group >> 6) & 0x3F];
        }
    }
    return text;
}

SerialResult<std::vector<std::byte>> Base64Decode(std::string_view text) {
    // Empty text passes this check, skips the loop and decodes to no bytes.
    if (text.size() % 4 != 0) {
        return DecodeError(text.size(), "expected a length that is a multiple of 4, found " +
                                            std::to_string(text.size()) + " characters");
    }
    std::vector<std::byte> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t start = 0; start < text.size(); start += 4) {
        const bool lastGroup = start + 4 == text.size();
        std::array<std::int8_t, 4> digits{};
        int padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[start + k];
            const std::int8_t digit = kDecode[static_cast<unsigned char>(c)];
            if (digit == kInvalid) {
                return DecodeError(start + k, "expected a Base64 character, found " + Describe(c));
            }
            if (digit == kPad) {
                // One byte needs two digits, so the first two places of a group can never be
                // padding.
                if (!lastGroup || k < 2) {
                    return DecodeError(start + k,
                                       "expected '=' only in the last two places of the text");
                }
                ++padding;
            } else if (padding > 0) {
                return DecodeError(start + k, "expected '=' after '=', found " + Describe(c));
            }
            // Padding counts as a zero digit, so the group is assembled the same way with or
            // without it.
            digits[k] = digit == kPad ? 0 : digit;
        }
        const auto group = (static_cast<std::uint32_t>(digits[0]) << 18) |
                           (static_cast<std::uint32_t>(digits[1]) << 12) |
                           (static_cast<std::uint32_t>(digits[2]) << 6) |
                           static_cast<std::uint32_t>(digits[3]);
        // Two pads leave the low 16 bits without data, one pad the low 8. "TQ==" gives 0x4D0000
        // and passes; "TR==" gives 0x4D1000 and is refused.
        const std::uint32_t unusedMask = padding == 2 ? 0xFFFF : padding == 1 ? 0xFF : 0;
        if ((group & unusedMask) != 0) {
            // Points at the last digit before the padding, the one that holds the stray bits: with
            // two pads that is start + 1.
            return DecodeError(start + 3 - static_cast<std::size_t>(padding),
                               "expected zero bits before the '=' padding");
        }
        bytes.push_back(static_cast<std::byte>((group >> 16) & 0xFF));
        if (padding < 2) {
            bytes.push_back(static_cast<std::byte>((group >> 8) & 0xFF));
        }
        if (padding < 1) {
            bytes.push_back(static_cast<std::byte>(group & 0xFF));
        }
    }
    return bytes;
}

}  // namespace engine
