/*
 * Turns numbers into text from a format that is either a letter with an optional precision, such
 * as N2, or a custom pattern. In most paths the number first becomes a Decimal (sign, significant
 * digits and a scale that places the point), which is rounded and then laid out by one of the
 * Append functions. Integers are split from their own 64-bit magnitude and never pass through a
 * double, so large ones keep every digit. The Append entry points return false for an unusable
 * format after writing a fallback text; the FormatNumber functions log that case and still return
 * the text.
 */
#include "engine/core/NumberFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>

#include "engine/core/Debug.h"
#include "engine/core/NumberFormatDetail.h"

namespace engine {
namespace {

using format_detail::AppendCustom;
using format_detail::AppendExponent;
using format_detail::Decimal;
using format_detail::kMaxDigits;
using format_detail::RoundDecimal;

constexpr int kMaxPrecision = 99;
// Fits the longest fixed output requested here: 309 integer digits, the point and 102 decimals
// (P99 asks for 101, plus one for a tie).
constexpr std::size_t kCharsSize = 512;
constexpr int kDoubleCustomDigits = 15;
constexpr int kFloatCustomDigits = 7;
constexpr int kDoubleGeneralDigits = 15;
constexpr int kFloatGeneralDigits = 7;

// Reads the output of std::to_chars in fixed or scientific form ("12.50", "1.25e+01").
void ParseChars(Decimal& d, const char* first, const char* last) {
    // The result reads as 0.DIGITS times 10^scale: "12.50" gives digits 125 and scale 2; "0.05"
    // gives digit 5 and scale 1 - 2 = -1.
    d.count = 0;
    int integerDigits = 0;
    int skippedZeros = 0;
    bool inFraction = false;
    const char* p = first;
    for (; p != last && *p != 'e'; ++p) {
        if (*p == '.') {
            inFraction = true;
            continue;
        }
        integerDigits += inFraction ? 0 : 1;
        // Leading zeros on either side of the point are not stored, but each one lowers the scale.
        if (d.count == 0 && *p == '0') {
            ++skippedZeros;
        } else if (d.count < kMaxDigits) {
            d.digits[d.count++] = *p;
        }
    }
    int exponent = 0;
    // Steps over the 'e' to the sign, which std::to_chars writes for positive exponents too.
    if (p != last && ++p != last) {
        const bool negativeExponent = *p == '-';
        for (++p; p != last; ++p) {
            exponent = exponent * 10 + (*p - '0');
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    // Without trailing zeros, a zero value ends with no digits at all, and AppendGeneral can print
    // the stored digits as they are.
    while (d.count > 0 && d.digits[d.count - 1] == '0') {
        --d.count;
    }
    d.scale = d.count == 0 ? 0 : integerDigits + exponent - skippedZeros;
}

// Formats with std::to_chars and reads the digits back.
template <class T, class... Options>
void FromChars(Decimal& d, T value, Options... options) {
    std::array<char, kCharsSize> chars;
    const auto r = std::to_chars(chars.data(), chars.data() + chars.size(), value, options...);
    // A failed conversion passes an empty range, which parses as zero.
    ParseChars(d, chars.data(), r.ec == std::errc() ? r.ptr : chars.data());
}

}  // namespace

// Keeps the first `keep` digits and rounds half away from zero, looking only at the next digit.
// That is right only if the digits are exact or were not already rounded up to that 5. A negative
// `keep` puts the cut before a zero ahead of the first digit, so the result is zero.
void format_detail::RoundDecimal(Decimal& d, int keep) {
    if (keep >= d.count) {
        return;
    }
    int i = std::max(keep, 0);
    if (keep >= 0 && d.digits[keep] >= '5') {
        // Nines that carry become trailing zeros and are dropped: 9.96 kept to 2 digits passes
        // both nines and ends as digit 1 with scale 2, which is 10.
        while (i > 0 && d.digits[i - 1] == '9') {
            --i;
        }
        if (i > 0) {
            ++d.digits[i - 1];
        } else {
            // With keep = 0 this also rounds 0.7 to 1: the digit becomes 1 and the scale goes from
            // 0 to 1.
            d.digits[0] = '1';
            i = 1;
            ++d.scale;
        }
    } else {
        // Cutting can expose zeros: 1003 kept to 3 digits leaves 100, stored as 1 with the scale
        // unchanged.
        while (i > 0 && d.digits[i - 1] == '0') {
            --i;
        }
    }
    d.count = i;
    if (d.count == 0) {
        d.scale = 0;
        d.negative = false;
    }
}

namespace {

// True if magnitude * 10^scale lies exactly halfway between two integers. With magnitude =
// odd * 2^e that needs the power of two to end at 2^-1 and any division by 5 to be exact.
bool IsHalfAt(double magnitude, int scale) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    // Subnormals have no implicit leading bit and the fixed exponent -1074; normal values get the
    // bit and the exponent biased - 1023 - 52.
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    // Zero must leave here: countr_zero would return 64, and shifting a 64-bit value by 64 is
    // undefined.
    if (mantissa == 0) {
        return false;
    }
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    exponent += zeros;
    if (scale >= 0) {
        // 10^scale adds `scale` factors of two, and its fives keep the mantissa odd. 0.125 is 1 *
        // 2^-3, so at scale 2 the sum is -1: 12.5 is a tie.
        return exponent + scale == -1;
    }
    const int shift = -scale;
    if (shift > 22 || exponent != shift - 1) {  // 5^23 exceeds any 53-bit mantissa
        return false;
    }
    std::uint64_t power = 1;
    for (int i = 0; i < shift; ++i) {
        power *= 5;
    }
    // 25 at scale -1 has shift 1 and exponent 0, and 25 divides by 5, so 2.5 is a tie.
    return mantissa % power == 0;
}

// std::to_chars rounds ties to even; an exact tie is redone with one more digit, which is then
// exact, and rounded away from zero.
void ToDecimalFixed(Decimal& d, double value, int fractionDigits) {
    const double magnitude = std::fabs(value);
    const bool tie = IsHalfAt(magnitude, fractionDigits);
    FromChars(d, magnitude, std::chars_format::fixed, fractionDigits + (tie ? 1 : 0));
    if (tie) {
        // The scale counts the integer digits, so the sum is the number of digits to keep. 0.125
        // with two decimals is read back as 125 with scale 0, keeps 2 and gives 0.13, where
        // ties-to-even would give 0.12.
        RoundDecimal(d, d.scale + fractionDigits);
    }
    // The sign is set after rounding, so -0.001 with two decimals prints as 0.00 without a minus.
    d.negative = std::signbit(value) && !d.IsZero();
}

void ToDecimalSignificant(Decimal& d, double value, int digits) {
    const double magnitude = std::fabs(value);
    // Scientific form has one digit before the point, hence digits - 1 after it. This first pass
    // also supplies the scale that the tie test needs.
    FromChars(d, magnitude, std::chars_format::scientific, digits - 1);
    // A carry in the rounding above only happens when rounding up, which is right for a tie.
    if (!d.IsZero() && IsHalfAt(magnitude, digits - d.scale)) {
        FromChars(d, magnitude, std::chars_format::scientific, digits);
        RoundDecimal(d, digits);
    }
    d.negative = std::signbit(value) && !d.IsZero();
}

void ToDecimalShortest(Decimal& d, double value, bool isFloat) {
    const double magnitude = std::fabs(value);
    if (isFloat) {
        // The value was widened from a float; narrowing it back gives the shortest digits that
        // identify the float, so 0.1f prints as 0.1 and not 0.10000000149011612.
        FromChars(d, static_cast<float>(magnitude), std::chars_format::scientific);
    } else {
        FromChars(d, magnitude, std::chars_format::scientific);
    }
    d.negative = std::signbit(value) && !d.IsZero();
}

void ToDecimalInteger(Decimal& d, std::uint64_t magnitude, bool negative) {
    FromChars(d, magnitude);
    d.negative = negative && !d.IsZero();
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void AppendZeroPadded(std::string& out, const char* first, const char* last, int minDigits) {
    // A negative minDigits, as when no precision was given, adds no padding.
    out.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, minDigits - (last - first))),
               '0');
    out.append(first, last);
}

}  // namespace

void format_detail::AppendExponent(std::string& out, int exponent, char letter, int minDigits,
                                   bool alwaysSign) {
    out += letter;
    if (exponent < 0) {
        out += '-';
        exponent = -exponent;
    } else if (alwaysSign) {
        out += '+';
    }
    std::array<char, 16> chars;
    const auto r = std::to_chars(chars.data(), chars.data() + chars.size(), exponent);
    AppendZeroPadded(out, chars.data(), r.ptr, minDigits);
}

namespace {

void AppendFixed(std::string& out, const Decimal& d, int decimals, bool grouped) {
    if (d.negative) {
        out += '-';
    }
    if (d.scale <= 0) {
        out += '0';
    }
    for (int i = 0; i < d.scale; ++i) {
        out += d.At(i);
        // A comma follows each digit that has a multiple of three integer digits left after it:
        // 1234567 gets one with 6 left and one with 3 left.
        const int remaining = d.scale - 1 - i;
        if (grouped && remaining > 0 && remaining % 3 == 0) {
            out += ',';
        }
    }
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) {
            // For 0.05 the scale is -1, so the positions start at -1, before the first stored
            // digit; At has to supply '0' there and past the last digit.
            out += d.At(d.scale + i);
        }
    }
}

void AppendScientific(std::string& out, const Decimal& d, int decimals, char letter) {
    if (d.negative) {
        out += '-';
    }
    out += d.At(0);
    if (decimals > 0) {
        out += '.';
        for (int i = 1; i <= decimals; ++i) {
            out += d.At(i);
        }
    }
    // The scale assumes the point before the first digit, and here it stands after it, so 1234.5
    // with scale 4 gets exponent 3. Zero has scale 0 and would otherwise show -1.
    AppendExponent(out, d.IsZero() ? 0 : d.scale - 1, letter, 3, true);
}

// Fixed notation unless the number has more integer digits than `maxDigits` or starts below
// 0.0001; the digits are printed as they are, without padding.
void AppendGeneral(std::string& out, const Decimal& d, int maxDigits, char letter) {
    if (d.negative) {
        out += '-';
    }
    // 0.0001 has scale -3 and stays fixed; 0.00001 has scale -4 and turns scientific.
    const bool scientific = d.scale > maxDigits || d.scale < -3;
    const int integerDigits = scientific ? 1 : d.scale;
    int next = 0;
    if (integerDigits <= 0) {
        out += '0';
    }
    for (; next < integerDigits; ++next) {
        out += d.At(next);
    }
    if (next < d.count) {
        out += '.';
        // Zeros between the point and the first digit: scale -3 gives three, as in 0.0001.
        out.append(static_cast<std::size_t>(std::max(0, -integerDigits)), '0');
        for (; next < d.count; ++next) {
            out += d.At(next);
        }
    }
    if (scientific) {
        AppendExponent(out, d.scale - 1, letter, 2, true);
    }
}

// ---- standard formats ----

struct StandardFormat {
    char letter = 'G';
    int precision = -1;  // -1: none given; above kMaxPrecision: out of range
};

// A letter followed only by digits is a standard format; anything else is a custom pattern.
bool ParseStandard(std::string_view format, StandardFormat& parsed) {
    const char letter = format.empty() ? '\0' : format[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
        return false;
    }
    int precision = -1;
    for (const char c : format.substr(1)) {
        if (c < '0' || c > '9') {
            return false;
        }
        // The first digit replaces the -1, and the cap of 100 keeps a long run of digits from
        // overflowing while still marking it out of range: F1000 goes 1, 10, 100, 100.
        precision = std::min(std::max(precision, 0) * 10 + (c - '0'), kMaxPrecision + 1);
    }
    parsed = {letter, precision};
    return true;
}

// Rounds either an integer's exact digits (`exact`) or a floating-point `value`.
void RoundedFixed(Decimal& d, const Decimal* exact, double value, int fractionDigits) {
    if (exact != nullptr) {
        // An integer has no fraction to round; AppendFixed fills in the decimals.
        d = *exact;
    } else {
        ToDecimalFixed(d, value, fractionDigits);
    }
}

void RoundedSignificant(Decimal& d, const Decimal* exact, double value, int digits) {
    if (exact != nullptr) {
        d = *exact;
        RoundDecimal(d, digits);
    } else {
        ToDecimalSignificant(d, value, digits);
    }
}

// F, N, P, E, and G with a precision.
void AppendStandard(std::string& out, const Decimal* exact, double value, char letter,
                    int precision) {
    Decimal d;
    const char kind = Upper(letter);
    if (kind == 'F' || kind == 'N') {
        precision = precision < 0 ? 2 : precision;
        RoundedFixed(d, exact, value, precision);
        AppendFixed(out, d, precision, kind == 'N');
    } else if (kind == 'P') {
        precision = precision < 0 ? 2 : precision;
        RoundedFixed(d, exact, value, precision + 2);
        // Multiplies by 100 after rounding, which is why two more decimals were kept: 0.1234 with
        // P1 becomes 0.123, then 12.3 %. Zero keeps scale 0, or it would print two integer digits.
        d.scale += d.IsZero() ? 0 : 2;
        AppendFixed(out, d, precision, true);
        out += " %";
    } else if (kind == 'E') {
        precision = precision < 0 ? 6 : precision;
        // The precision counts decimals only; the digit before the point adds one.
        RoundedSignificant(d, exact, value, precision + 1);
        AppendScientific(out, d, precision, letter);
    } else {
        // Callers send G here only with a precision above 0; without one they print the full
        // digits themselves.
        RoundedSignificant(d, exact, value, precision);
        AppendGeneral(out, d, precision, letter == 'g' ? 'e' : 'E');
    }
}

bool IsFloatingLetter(char letter) {
    return std::string_view("FNEPGR").find(Upper(letter)) != std::string_view::npos;
}

bool AppendFloating(std::string& out, double value, bool isFloat, std::string_view format) {
    StandardFormat parsed;
    const bool standard = format.empty() || ParseStandard(format, parsed);
    const bool valid =
        !standard || (IsFloatingLetter(parsed.letter) && parsed.precision <= kMaxPrecision);
    // Infinity and NaN have no digits, so they leave before any decimal conversion. A bad format
    // is still reported.
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
        return valid;
    }
    Decimal d;
    if (!standard) {
        // Limiting the digits first hides binary noise: 0.1f reaches the pattern as 0.1, not as
        // 0.100000001490116.
        ToDecimalSignificant(d, value, isFloat ? kFloatCustomDigits : kDoubleCustomDigits);
        AppendCustom(out, d, format);
        return true;
    }
    const char letter = valid ? parsed.letter : 'G';
    const char kind = Upper(letter);
    const bool shortest = !valid || kind == 'R' || (kind == 'G' && parsed.precision <= 0);
    if (!shortest) {
        AppendStandard(out, nullptr, value, letter, parsed.precision);
        return true;
    }
    ToDecimalShortest(d, value, isFloat);
    const int minDigits = isFloat ? kFloatGeneralDigits : kDoubleGeneralDigits;
    // Shortest output can have more digits than the usual limit. 9007199254740992 has 16, which
    // raises the limit from 15 to 16 and keeps it fixed, while 1E+15 has one digit and scale 16
    // and turns scientific.
    AppendGeneral(out, d, std::max(d.count, minDigits), letter == 'g' || letter == 'r' ? 'e' : 'E');
    return valid;
}

void AppendDigits(std::string& out, std::uint64_t magnitude, bool negative, int minDigits,
                  int base = 10, bool upper = false) {
    std::array<char, 24> chars;
    const auto r = std::to_chars(chars.data(), chars.data() + chars.size(), magnitude, base);
    if (upper) {
        std::transform(chars.data(), r.ptr, chars.data(), Upper);
    }
    if (negative) {
        // The sign goes before the padding and does not count towards minDigits: -5 with D3 gives
        // -005.
        out += '-';
    }
    AppendZeroPadded(out, chars.data(), r.ptr, minDigits);
}

bool AppendInteger(std::string& out, std::uint64_t magnitude, bool negative, std::uint64_t bits,
                   std::string_view format) {
    StandardFormat parsed;
    if (!format.empty() && !ParseStandard(format, parsed)) {
        Decimal d;
        ToDecimalInteger(d, magnitude, negative);
        AppendCustom(out, d, format);
        return true;
    }
    const char kind = Upper(parsed.letter);
    const bool known = IsFloatingLetter(kind) || kind == 'D' || kind == 'X';
    if (!known || parsed.precision > kMaxPrecision) {
        AppendDigits(out, magnitude, negative, 0);
        return false;
    }
    if (kind == 'X') {
        // Hexadecimal shows the masked two's complement bits, so it has no minus sign; the case of
        // the letter sets the case of the digits.
        AppendDigits(out, bits, false, parsed.precision, 16, parsed.letter == 'X');
    } else if (kind == 'D' || kind == 'R' || (kind == 'G' && parsed.precision <= 0)) {
        AppendDigits(out, magnitude, negative, kind == 'D' ? parsed.precision : 0);
    } else {
        Decimal exact;
        ToDecimalInteger(exact, magnitude, negative);
        // The 0.0 is a placeholder: with `exact` given, the floating-point value is not read.
        AppendStandard(out, &exact, 0.0, parsed.letter, parsed.precision);
    }
    return true;
}

std::uint64_t WidthMask(int byteWidth) {
    const bool narrow = byteWidth == 1 || byteWidth == 2 || byteWidth == 4;
    // Eight bytes take the all-ones branch because a shift by 64 is undefined. The mask makes a
    // one-byte -1 print as FF in X format, not as sixteen Fs.
    return narrow ? (std::uint64_t{1} << (8 * byteWidth)) - 1 : ~std::uint64_t{0};
}

// Runs `append` on a new string and logs an error naming `format` if it did not apply.
template <class Append>
std::string Checked(std::string_view format, const char* type, Append append) {
    std::string out;
    if (!append(out)) {
        std::string message = "FormatNumber: \"";
        message.append(format);
        message += "\" is not a number format for ";
        message += type;
        Debug::LogError(message);
    }
    return out;
}

}  // namespace

bool AppendSigned(std::string& out, std::int64_t value, std::string_view format, int byteWidth) {
    const bool negative = value < 0;
    const auto bits = static_cast<std::uint64_t>(value);
    // Negating in unsigned arithmetic also works for the smallest int64, whose magnitude 2^63 does
    // not fit the signed type.
    return AppendInteger(out, negative ? 0 - bits : bits, negative, bits & WidthMask(byteWidth),
                         format);
}

bool AppendUnsigned(std::string& out, std::uint64_t value, std::string_view format, int byteWidth) {
    return AppendInteger(out, value, false, value & WidthMask(byteWidth), format);
}

bool AppendNumber(std::string& out, double value, std::string_view format) {
    return AppendFloating(out, value, false, format);
}

bool AppendNumber(std::string& out, float value, std::string_view format) {
    // Widening to double is exact; the flag keeps the float digit limits.
    return AppendFloating(out, static_cast<double>(value), true, format);
}

std::string FormatNumber(double value, std::string_view format) {
    return Checked(format, "a floating-point value",
                   [&](std::string& out) { return AppendNumber(out, value, format); });
}

std::string FormatNumber(float value, std::string_view format) {
    return Checked(format, "a floating-point value",
                   [&](std::string& out) { return AppendNumber(out, value, format); });
}

std::string FormatNumber(std::int64_t value, std::string_view format) {
    // Eight bytes is the full width, so hexadecimal output of a negative value has sixteen digits.
    return format_detail::FormatSignedNumber(value, format, 8);
}

std::string FormatNumber(std::uint64_t value, std::string_view format) {
    return format_detail::FormatUnsignedNumber(value, format, 8);
}

std::string format_detail::FormatSignedNumber(std::int64_t value, std::string_view format,
                                              int byteWidth) {
    return Checked(format, "an integer",
                   [&](std::string& out) { return AppendSigned(out, value, format, byteWidth); });
}

std::string format_detail::FormatUnsignedNumber(std::uint64_t value, std::string_view format,
                                                int byteWidth) {
    return Checked(format, "an integer",
                   [&](std::string& out) { return AppendUnsigned(out, value, format, byteWidth); });
}

}  // namespace engine
