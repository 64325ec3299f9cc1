#pragma once

// Internal to the number formats: the decimal digits that the standard formats
// (NumberFormat.cpp) and the custom patterns (CustomNumberFormat.cpp) both write. See
// NumberFormat.h for the formats themselves; nothing outside those two files uses this.

#include <array>
#include <string>
#include <string_view>

namespace engine::format_detail {

// The integer digits of the largest double plus the most fraction digits a standard format
// asks for (a precision of 99, two more for percent, one more to settle a tie).
inline constexpr int kMaxDigits = 420;

// A decimal number 0.d1d2...dn * 10^scale with no leading or trailing zero digit; zero has no
// digits and scale 0.
struct Decimal {
    std::array<char, kMaxDigits> digits{};
    int count = 0;
    int scale = 0;
    bool negative = false;

    char At(int index) const { return index >= 0 && index < count ? digits[index] : '0'; }
    bool IsZero() const { return count == 0; }
};

// Keeps the first `keep` digits (possibly none), rounding half up on the decimal digits; a
// value that rounds to zero loses its sign.
void RoundDecimal(Decimal& d, int keep);

// Appends `letter`, the exponent's sign ('-', or '+' when `alwaysSign`) and its digits padded
// with zeros to at least `minDigits`.
void AppendExponent(std::string& out, int exponent, char letter, int minDigits, bool alwaysSign);

// Appends `d` through the custom pattern `format` (sections, placeholders, literals; see
// NumberFormat.h). `d` holds the value's digits, already rounded to 15 (7 for float)
// significant digits for floating-point values; it is scaled and rounded here to the pattern's
// digits.
void AppendCustom(std::string& out, Decimal& d, std::string_view format);

}  // namespace engine::format_detail
