#pragma once

// Number format strings with the invariant culture ("." decimal point, "," group separator,
// groups of three digits), as used by composite format strings and by game code that wants the
// text of one number: FormatNumber(health, "F1").
//
// An empty format gives the plain text: integers in decimal, floating-point values as the
// shortest text that reads back to the same value of their type (0.1f -> "0.1", 1e20 ->
// "1E+20"). That text is scientific when the integer part would need more digits than both
// 15 (7 for float) and the shortest digits themselves, or the value is below 0.0001:
// 1e15 -> "1E+15", 1234567890123456.0 -> "1234567890123456", 0.00001 -> "1E-05".
// NaN prints "NaN", infinities "Infinity" / "-Infinity", whatever the format.
//
// Standard formats are one letter and an optional precision 0..99:
//   D[n]  integers only: decimal with at least n digits ("D5" on -42 -> "-00042").
//   X[n]  integers only: hexadecimal (x: lower case) with at least n digits; negative values
//         print the two's complement of their type's width (-1 as int -> "FFFFFFFF").
//   F[n]  fixed point with n decimals, default 2.
//   N[n]  like F with "," between groups of three integer digits.
//   E[n]  d.dddE+ddd with n decimals (default 6) and an exponent of at least three digits;
//         e gives a lower-case exponent letter.
//   P[n]  value * 100 with n decimals (default 2), group separators and a " %" suffix.
//   G[n]  the shorter of fixed and scientific ("E+dd") for n significant digits; without n,
//         the plain text. g gives a lower-case exponent letter.
//   R     round-trip text; the same as the plain text.
// F, N, E, P and G with a precision round the exact binary value to the requested digits with
// ties away from zero: 2.5 "F0" -> "3", 0.125 "F2" -> "0.13", and 2.675 "F2" -> "2.67" since
// the double nearest 2.675 lies below it. A negative value that rounds to zero prints no minus
// sign: -0.001 "F2" -> "0.00".
//
// Any other format is a custom pattern:
//   0 digit or zero, # digit if significant, . decimal point (first one only),
//   , group separator when between digit placeholders left of the point; commas right before
//     the point (or the end) divide by 1000 each, % multiplies by 100 and prints "%",
//   E0 E+0 E-0 (or e) scientific notation with at least as many exponent digits as zeros,
//   'text' "text" literal text, \c the character c, anything else is copied,
//   ; separates sections: positive;negative;zero. A negative value printed by the second
//     section gets no minus sign; a value that rounds to zero uses the zero section.
// Custom patterns first round floating-point values to 15 significant digits (7 for float) and
// then to the pattern's digits with ties away from zero, so 2.675 "0.00" -> "2.68".
//
// Failure behaviour: a standard format that does not apply (D or X on a floating-point value,
// an unknown letter such as C, a precision over 99) prints the plain text. The Append functions
// return false then; FormatNumber() logs an error naming the format through Debug::LogError.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// Appends `value` formatted with `format`. `byteWidth` (1, 2, 4 or 8; anything else counts
/// as 8) is the size of the original integer type, used by X for negative values. Returns false
/// if `format` does not apply; the plain text is appended then.
bool AppendSigned(std::string& out, std::int64_t value, std::string_view format, int byteWidth = 8);
bool AppendUnsigned(std::string& out, std::uint64_t value, std::string_view format,
                    int byteWidth = 8);
bool AppendNumber(std::string& out, double value, std::string_view format);
bool AppendNumber(std::string& out, float value, std::string_view format);

/// The text of one number; logs an error naming `format` when it does not apply.
std::string FormatNumber(double value, std::string_view format);
std::string FormatNumber(float value, std::string_view format);
std::string FormatNumber(std::int64_t value, std::string_view format);
std::string FormatNumber(std::uint64_t value, std::string_view format);

namespace format_detail {
std::string FormatSignedNumber(std::int64_t value, std::string_view format, int byteWidth);
std::string FormatUnsignedNumber(std::uint64_t value, std::string_view format, int byteWidth);
}  // namespace format_detail

/// Any other integer type, keeping its width for X.
template <std::integral T>
requires(!std::is_same_v<T, bool> && !std::is_same_v<T, char>) std::string
    FormatNumber(T value, std::string_view format) {
    if constexpr (std::is_signed_v<T>) {
        return format_detail::FormatSignedNumber(value, format, static_cast<int>(sizeof(T)));
    } else {
        return format_detail::FormatUnsignedNumber(value, format, static_cast<int>(sizeof(T)));
    }
}

}  // namespace engine
