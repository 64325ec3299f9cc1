/*
 * Exercises the engine's text formatting from placeholders down to single numbers: Format and
 * TryFormat expand "{index,alignment:format}" strings, and FormatNumber and the Append functions
 * turn one number into text. Most tests walk a table of input and expected output. Tests of valid
 * input run on a fixture that captures the log and end by checking that no error was recorded.
 * Tests of malformed input make their own captures, because there the logged error, or its
 * absence, is part of the result.
 */
#include "engine/core/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/LogCapture.h"
#include "engine/core/NumberFormat.h"

namespace {

using engine::Format;
using engine::FormatNumber;
using engine::LogCapture;
using engine::LogLevel;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// "{0:" + format + "}", or `format` between the given delimiters.
std::string Wrap(std::string_view format,
                 std::string_view open = "{0:", std::string_view close = "}") {
    std::string text(open);
    text.append(format);
    text.append(close);
    return text;
}

// Every test runs under a capture so that stray errors are visible and the console stays quiet.
class FormatFixture : public ::testing::Test {
protected:
    // Call this last in a test: it counts the errors captured so far, so a format call placed
    // after it would go unchecked. The test framework builds a new fixture for each test, so
    // counts don't carry over.
    void ExpectNoErrors() const { EXPECT_EQ(capture_.Count(LogLevel::Error), 0u); }
    LogCapture capture_;
};

// ---- placeholders ----

struct PlaceholderCase {
    std::string_view format;
    std::string_view expected;
};

using FormatPlaceholders = FormatFixture;

// Positive alignment pads on the left and negative on the right, so "{1,5}" puts three spaces
// before the two characters of 42. Width counts characters and not bytes: the two-byte letter in
// "{3,3}" still gets two spaces. Doubled braces are consumed from the left, so "{{{1}}}" reads as
// a literal brace, the placeholder {1} and another literal brace, giving "{42}".
TEST_F(FormatPlaceholders, IndexAlignmentAndEscapes) {
    // Arguments: {0} "ab", {1} 42, {2} 1.25, {3} a two-byte UTF-8 letter.
    const PlaceholderCase cases[] = {
        {"", ""},
        {"no placeholders", "no placeholders"},
        {"{0}", "ab"},
        {"{1} and {0}", "42 and ab"},
        {"{1}{1}{1}", "424242"},
        {"{0:}", "ab"},
        {"{1,5}", "   42"},
        {"{1,-5}|", "42   |"},
        {"{1 , -4 }|", "42  |"},
        {"{1,0}", "42"},
        {"{0,1}", "ab"},
        {"{2,6:F1}", "   1.3"},
        {"{2,-6:F1}|", "1.3   |"},
        {"{3,3}|{3,-3}|", "  \xc3\xa9|\xc3\xa9  |"},
        {"{{", "{"},
        {"}}", "}"},
        {"{{0}}", "{0}"},
        {"{{{1}}}", "{42}"},
        {"a{{b}}c", "a{b}c"},
        {"{1:#,##0.0}", "42.0"},
        {"{1:D4}-{1:X}", "0042-2A"},
    };
    for (const auto& c : cases) {
        // All four arguments go to every case, so this also shows that unused arguments are not an
        // error.
        EXPECT_EQ(Format(c.format, "ab", 42, 1.25, "\xc3\xa9"), c.expected) << c.format;
    }
    ExpectNoErrors();
}

TEST_F(FormatPlaceholders, ManyArgumentsAndNoArguments) {
    // "{10}" must be read as one index, the eleventh argument; taking a single digit would pick
    // argument 1 and break the placeholder.
    EXPECT_EQ(Format("{10}{0}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"), "ten0");
    // Escaped braces collapse even when there are no arguments, so the string can't simply be
    // returned unchanged.
    EXPECT_EQ(Format("plain {{text}}"), "plain {text}");
    EXPECT_EQ(Format("{0} of {1:00}", 3, 7), "3 of 07");
    ExpectNoErrors();
}

TEST_F(FormatPlaceholders, TryFormatReplacesOutput) {
    const engine::FormatArg args[] = {engine::MakeFormatArg(7), engine::MakeFormatArg("x")};
    // Starts non-empty to prove that the old content is dropped, unlike AppendNumber, which keeps
    // what is there.
    std::string out = "old text";
    EXPECT_TRUE(engine::TryFormat(out, "{1}={0:00}", args));
    EXPECT_EQ(out, "x=07");
}

// ---- standard number formats ----

struct DoubleCase {
    double value;
    std::string_view format;
    std::string_view expected;
};

using FormatStandardNumbers = FormatFixture;

// The switch to exponent form depends on the digits as well as the size: 1e15 becomes "1E+15", yet
// 1234567890123456, of the same magnitude, stays plain with its sixteen significant digits. On the
// small side 0.0001 stays plain and 0.00001 turns into "1E-05". Negative zero loses its sign, and
// the case of the specifier decides the case of the exponent letter.
TEST_F(FormatStandardNumbers, PlainDoubleIsShortestRoundTrip) {
    const DoubleCase cases[] = {
        {0.0, "", "0"},
        {-0.0, "", "0"},
        {1.5, "", "1.5"},
        {-2.5, "", "-2.5"},
        {0.1, "", "0.1"},
        {1.0 / 3.0, "", "0.3333333333333333"},
        {100.0, "", "100"},
        {-60.0, "", "-60"},
        {1e14, "", "100000000000000"},
        {1e15, "", "1E+15"},
        {1234567890123456.0, "", "1234567890123456"},
        {1e20, "", "1E+20"},
        {123456789012345680000.0, "", "1.2345678901234568E+20"},
        {0.0001, "", "0.0001"},
        {0.00001, "", "1E-05"},
        {std::numeric_limits<double>::max(), "", "1.7976931348623157E+308"},
        {std::numeric_limits<double>::denorm_min(), "", "5E-324"},
        {kNaN, "", "NaN"},
        {kInfinity, "", "Infinity"},
        {-kInfinity, "", "-Infinity"},
        {0.1, "R", "0.1"},
        {1e20, "r", "1e+20"},
        {1.5, "G", "1.5"},
        {1e20, "g", "1e+20"},
        {1e20, "G0", "1E+20"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    }
    ExpectNoErrors();
}

// 2.675 is stored slightly below its decimal text, so F2 gives 2.67, while 0.125 is stored
// exactly, is a true tie and rounds up to 0.13. A result that rounds to zero drops its minus sign.
// For G, the exponent form starts once the decimal exponent reaches the precision: 12345.6789 has
// exponent 4, so G3 gives "1.23E+04" and G5 gives "12346". In E1, 9.96 rounds to 10.0 and must
// carry into the exponent, giving "1.0E+001".
TEST_F(FormatStandardNumbers, DoubleWithPrecision) {
    const DoubleCase cases[] = {
        // Fixed: exact binary value, ties away from zero.
        {2.5, "F0", "3"},
        {3.5, "F0", "4"},
        {-2.5, "F0", "-3"},
        {0.5, "F0", "1"},
        {0.125, "F2", "0.13"},
        {2.675, "F2", "2.67"},
        {1.005, "F2", "1.00"},
        {-0.001, "F2", "0.00"},
        {9.9999, "F2", "10.00"},
        {1.0, "F", "1.00"},
        {1234.5678, "F1", "1234.6"},
        {0.0, "F3", "0.000"},
        {1.5, "f1", "1.5"},
        {1e20, "F0", "100000000000000000000"},
        {kNaN, "F2", "NaN"},
        {-kInfinity, "F2", "-Infinity"},
        // Number: fixed with groups.
        {1234567.891, "N", "1,234,567.89"},
        {-1234.5, "N1", "-1,234.5"},
        {1000.0, "N0", "1,000"},
        {123.0, "N0", "123"},
        {0.5, "N0", "1"},
        // Exponent: at least three exponent digits.
        {1234.5678, "E", "1.234568E+003"},
        {0.0, "E", "0.000000E+000"},
        {-0.00012345, "E2", "-1.23E-004"},
        {25.0, "E0", "3E+001"},
        {0.125, "E1", "1.3E-001"},
        {9.96, "E1", "1.0E+001"},
        {1e300, "E1", "1.0E+300"},
        {1.5, "e1", "1.5e+000"},
        {kInfinity, "E", "Infinity"},
        // Percent: value * 100 with groups and " %".
        {0.256, "P", "25.60 %"},
        {0.125, "P0", "13 %"},
        {-0.5, "P0", "-50 %"},
        {1234.5, "P0", "123,450 %"},
        {0.00001, "P1", "0.0 %"},
        // General with a precision.
        {12345.6789, "G3", "1.23E+04"},
        {12345.6789, "G5", "12346"},
        {0.000012345, "G3", "1.23E-05"},
        {123.0, "G2", "1.2E+02"},
        {100.0, "G2", "1E+02"},
        {2.5, "G1", "3"},
        {0.5, "g3", "0.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    }
    ExpectNoErrors();
}

TEST_F(FormatStandardNumbers, FloatUsesItsOwnShortestText) {
    // A separate case type is needed because DoubleCase would widen the value to double and pick
    // the wrong overload.
    const struct {
        float value;
        std::string_view format;
        std::string_view expected;
    } cases[] = {
        {0.1f, "", "0.1"},
        {1.0f / 3.0f, "", "0.33333334"},
        {1e6f, "", "1000000"},
        {1e7f, "", "1E+07"},
        {16777216.0f, "", "16777216"},
        {std::numeric_limits<float>::max(), "", "3.4028235E+38"},
        {0.1f, "F2", "0.10"},
        {0.1f, "F9", "0.100000001"},
        {2.5f, "F0", "3"},
        {0.1f, "R", "0.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
        // Repeats the case through an argument of Format, which must keep the float type: widened
        // to double, 0.1f would print as 0.10000000149011612.
        EXPECT_EQ(Format(Wrap(c.format), c.value), c.expected);
    }
    ExpectNoErrors();
}

struct IntegerCase {
    // Being 64 bits wide, this makes -1 print as sixteen hex digits.
    std::int64_t value;
    std::string_view format;
    std::string_view expected;
};

// The smallest 64-bit value has no positive counterpart in its type, so plain negation before
// printing would overflow. D precision is a minimum number of digits without the sign: -42 with D5
// gives "-00042", and 12345 with D2 is not cut. Formats such as E and G round integers as well:
// 125 with E1 is a tie at 1.25 and becomes "1.3E+002".
TEST_F(FormatStandardNumbers, Integers) {
    const IntegerCase cases[] = {
        {0, "", "0"},
        {42, "", "42"},
        {-42, "G", "-42"},
        {5, "R", "5"},
        {std::numeric_limits<std::int64_t>::min(), "", "-9223372036854775808"},
        {0, "D", "0"},
        {-42, "D5", "-00042"},
        {12345, "D2", "12345"},
        {0, "X", "0"},
        {0, "X2", "00"},
        {255, "X", "FF"},
        {255, "x4", "00ff"},
        {-1, "X", "FFFFFFFFFFFFFFFF"},
        {3, "F1", "3.0"},
        {-3, "F", "-3.00"},
        {7, "F0", "7"},
        {1234567, "N0", "1,234,567"},
        {-1234567, "N", "-1,234,567.00"},
        {1234567, "E2", "1.23E+006"},
        {125, "E1", "1.3E+002"},
        {0, "E0", "0E+000"},
        {1, "P0", "100 %"},
        {123456789, "G5", "1.2346E+08"},
        {12345, "G10", "12345"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    }
    ExpectNoErrors();
}

// Negative numbers print in two's complement over the argument's own width, so -1 is "FF" as an
// int8 and "FFFFFFFF" as an int. Widening an argument without remembering its size would add
// leading F digits.
TEST_F(FormatStandardNumbers, HexUsesTheWidthOfTheType) {
    EXPECT_EQ(Format("{0:X}", std::int8_t{-1}), "FF");
    EXPECT_EQ(Format("{0:X}", std::int16_t{-2}), "FFFE");
    EXPECT_EQ(Format("{0:X}", -1), "FFFFFFFF");
    EXPECT_EQ(Format("{0:x}", std::int64_t{-16}), "fffffffffffffff0");
    EXPECT_EQ(Format("{0:X}", std::numeric_limits<std::uint64_t>::max()), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(FormatNumber(std::int8_t{-128}, "X"), "80");
    EXPECT_EQ(FormatNumber(std::uint16_t{65535}, "D"), "65535");
    EXPECT_EQ(FormatNumber(std::numeric_limits<std::uint64_t>::max(), ""), "18446744073709551615");
    ExpectNoErrors();
}

// ---- custom number patterns ----

using FormatCustomNumbers = FormatFixture;

// A comma between digit places turns on grouping, while each comma after the last place divides by
// a thousand: 1234567890 with "#,##0,," becomes 1234.56789 and prints as "1,235". Digits fill the
// places from the right, around literals such as the brackets and dash of the phone pattern. In
// ".00E+0" there is no integer place, so 12.5 is scaled to .125 with exponent 2 and rounds to
// ".13E+2". A quote left open takes the rest of the pattern as literal text without an error.
TEST_F(FormatCustomNumbers, Patterns) {
    const DoubleCase cases[] = {
        {5.0, "00", "05"},
        {12345.0, "00", "12345"},
        {2.25, "0.0", "2.3"},
        {1.5, "0.##", "1.5"},
        {1.0, "0.##", "1"},
        {0.5, "#.#", ".5"},
        {0.0, "#.##", ""},
        {0.0, "0.00", "0.00"},
        {-1.5, "0.0", "-1.5"},
        {-0.001, "0.00", "0.00"},
        {0.6, "0", "1"},
        {0.06, "0", "0"},
        // Fifteen significant digits first, then the pattern's rounding.
        {1.005, "0.00", "1.01"},
        {1234567.0, "#,##0", "1,234,567"},
        {1234567.0, "#,#", "1,234,567"},
        {5.0, "0,000", "0,005"},
        {1234567890.0, "#,##0,,", "1,235"},
        {1234567.0, "0,", "1235"},
        {0.256, "0%", "26%"},
        {0.5, "0.0 %", "50.0 %"},
        {5.0, "'#'0", "#5"},
        {5.0, "\"x\"0\\%", "x5%"},
        {5.0, "0 'items", "5 items"},
        {42.0, "[0]", "[42]"},
        {5551234567.0, "(000) 000-0000", "(555) 123-4567"},
        {1234.5, "0.00E+00", "1.23E+03"},
        {0.00012, "0.0e0", "1.2e-4"},
        {0.5, "0.0E+00", "5.0E-01"},
        {12.5, ".00E+0", ".13E+2"},
        {0.0, "0.0E+0", "0.0E+0"},
        {kNaN, "0.0", "NaN"},
        {-kInfinity, "#", "-Infinity"},
    };
    for (const auto& c : cases) {
        // The case 1.005 with "0.00" gives "1.01" here but "1.00" with F2: cutting to fifteen
        // digits first turns the stored value into an exact decimal tie.
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    }
    ExpectNoErrors();
}

// Sections are positive, negative and zero, in that order, and the choice takes rounding into
// account: 0.001 rounds to nothing under "0.0" and so uses the zero section, while -0.4 under
// "0;(0)" prints "0" from the first section. A negative section replaces the minus sign, but an
// empty one falls back to the first section with the sign kept. A quoted semicolon is text and
// doesn't split, and a fourth section is ignored.
TEST_F(FormatCustomNumbers, Sections) {
    const DoubleCase cases[] = {
        {5.0, "#;(#);zero", "5"},    {-5.0, "#;(#);zero", "(5)"},
        {0.0, "#;(#);zero", "zero"}, {0.001, "0.0;(0.0);zero", "zero"},
        {-5.0, "#;;zero", "-5"},     {0.0, "0;(0)", "0"},
        {-0.4, "0;(0)", "0"},        {2.0, "0';';(0)", "2;"},
        {-2.0, "0';';(0)", "(2)"},   {3.0, "0;(0);zero;ignored", "3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    }
    ExpectNoErrors();
}

// Unlike doubles, integers are not cut to fifteen significant digits, so the eighteen digits of
// 123456789012345678 must survive a custom pattern.
TEST_F(FormatCustomNumbers, IntegersUseAllTheirDigits) {
    const IntegerCase cases[] = {
        {5, "00", "05"},
        {-5, "00", "-05"},
        {1234567, "#,##0", "1,234,567"},
        {std::numeric_limits<std::int64_t>::max(), "#,##0", "9,223,372,036,854,775,807"},
        {123456789012345678, "0", "123456789012345678"},
        {0, "#;(#);zero", "zero"},
        {-7, "#;(#)", "(7)"},
        {3, "0.0", "3.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    }
    ExpectNoErrors();
}

// ---- argument kinds ----

enum class Alert : std::uint8_t { Calm = 0, Suspicious = 2 };
// Has no ToString, so it formats as its underlying int: "-1" in plain form and eight digits in
// hex.
enum Signed : int { kMinusOne = -1 };

struct Plain {
    std::string ToString() const { return "plain"; }
};

// Has both overloads, so the tests can tell which is chosen: the plain one without a format, the
// other when a format is given.
struct Formattable {
    std::string ToString() const { return "default"; }
    std::string ToString(std::string_view format) const { return Wrap(format, "fmt:", ""); }
};

struct FormatOnly {
    // With no plain overload to fall back on, this one also serves "{0}" and then receives an
    // empty format, giving "[]".
    std::string ToString(std::string_view format) const { return Wrap(format, "[", "]"); }
};

struct Noise {
    int decibels;
};
// A free function instead of a member; it sits in the same namespace as Noise, so
// argument-dependent lookup can find it.
std::string ToString(const Noise& noise) {
    return std::to_string(noise.decibels) + " dB";
}

enum class Stance { Standing, Crouching };
// An enum with such a function prints as text, where Alert prints as a number.
std::string ToString(Stance stance) {
    return stance == Stance::Crouching ? "Crouching" : "Standing";
}

using FormatArguments = FormatFixture;

TEST_F(FormatArguments, BoolsCharsAndEnums) {
    EXPECT_EQ(Format("{0} {1}", true, false), "True False");
    // A number format on a bool is ignored without an error, as it is for strings.
    EXPECT_EQ(Format("{0:D3}", true), "True");
    EXPECT_EQ(Format("{0}{1}", 'x', 'y'), "xy");
    EXPECT_EQ(Format("{0}", Alert::Suspicious), "2");
    EXPECT_EQ(Format("{0:D2}", Alert::Suspicious), "02");
    EXPECT_EQ(Format("{0}", kMinusOne), "-1");
    EXPECT_EQ(Format("{0:X}", kMinusOne), "FFFFFFFF");
    EXPECT_EQ(Format("{0}", Stance::Crouching), "Crouching");
    ExpectNoErrors();
}

TEST_F(FormatArguments, IntegerWidths) {
    // The 8-bit types are character types in C++, so this guards against printing them as letters.
    EXPECT_EQ(Format("{0} {1} {2} {3}", std::int8_t{-5}, std::uint8_t{200}, short{-300},
                     static_cast<unsigned short>(60000)),
              "-5 200 -300 60000");
    EXPECT_EQ(Format("{0} {1}", std::numeric_limits<long long>::min(),
                     std::numeric_limits<unsigned long long>::max()),
              "-9223372036854775808 18446744073709551615");
    // Both values are exact in binary, so the expected text is the same whatever floating type
    // carries them.
    EXPECT_EQ(Format("{0} {1}", 1.5f, 2.25L), "1.5 2.25");
    ExpectNoErrors();
}

TEST_F(FormatArguments, Strings) {
    const std::string owned = "owned";
    // A null C string formats as empty text and logs nothing, so the output has two bars side by
    // side.
    const char* nullText = nullptr;
    char buffer[] = "buffer";
    EXPECT_EQ(
        Format("{0}|{1}|{2}|{3}|{4}", owned, std::string_view("view"), "literal", nullText, buffer),
        "owned|view|literal||buffer");
    EXPECT_EQ(Format("{0:F2}", "text"), "text");
    EXPECT_EQ(Format("[{0}]", nullptr), "[]");
    ExpectNoErrors();
}

TEST_F(FormatArguments, TypesWithToString) {
    EXPECT_EQ(Format("{0}", Plain{}), "plain");
    EXPECT_EQ(Format("{0:F2}", Plain{}), "plain");
    EXPECT_EQ(Format("{0}", Formattable{}), "default");
    EXPECT_EQ(Format("{0:F2}", Formattable{}), "fmt:F2");
    EXPECT_EQ(Format("{0:x}|{0}", FormatOnly{}), "[x]|[]");
    // Alignment applies to the finished text: "40 dB" has five characters, so width 7 adds two
    // spaces.
    EXPECT_EQ(Format("{0,7}", Noise{40}), "  40 dB");
    ExpectNoErrors();
}

// ---- malformed format strings ----

TEST(FormatMalformed, CopiedVerbatimAndLoggedOnce) {
    // Arguments: {0} 1, {1} 2.
    const PlaceholderCase cases[] = {
        {"{", "{"},
        {"}", "}"},
        {"a}b", "a}b"},
        {"{0", "{0"},
        {"{0:F2", "{0:F2"},
        {"{2}", "{2}"},
        {"{x}", "{x}"},
        {"{}", "{}"},
        {"{ 0}", "{ 0}"},
        {"{-1}", "{-1}"},
        {"{0,}", "{0,}"},
        {"{0,x}", "{0,x}"},
        {"{0,-}", "{0,-}"},
        {"{0,1000000}", "{0,1000000}"},
        {"{1000000}", "{1000000}"},
        {"{0:{1}}", "{0:2}"},
        {"{0}{", "1{"},
        {"{1}}", "2}"},
        {"ok {0} {5} end {", "ok 1 {5} end {"},
    };
    for (const auto& c : cases) {
        // A new capture per case makes the count below belong to one format string alone.
        LogCapture capture;
        // Bad pieces are copied while good ones are still replaced: "{0:{1}}" keeps "{0:", turns
        // {1} into 2 and keeps the last brace. The final case has two bad places but still logs
        // one error, so errors are reported per call and not per place.
        EXPECT_EQ(Format(c.format, 1, 2), c.expected) << c.format;
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << c.format;
        const std::string quoted = Wrap(c.format, "\"", "\"");
        EXPECT_TRUE(capture.Contains(LogLevel::Error, quoted)) << c.format;
    }
}

TEST(FormatMalformed, TryFormatReturnsFalseWithoutLogging) {
    const engine::FormatArg args[] = {engine::MakeFormatArg(1)};
    // The last two differ in kind: "{0:X}{" fails after a good placeholder, and "{0:Q}" is well
    // formed but names a number format that does not apply.
    for (const std::string_view format : {"{", "}", "{1}", "{0,x}", "{0:X}{", "{0:Q}"}) {
        LogCapture capture;
        std::string out;
        EXPECT_FALSE(engine::TryFormat(out, format, args)) << format;
        EXPECT_EQ(out, Format(format, 1)) << format;
        // The Format call above gives the same text but logs an error, so the capture is emptied
        // before checking that TryFormat alone stays silent.
        capture.Clear();
        EXPECT_FALSE(engine::TryFormat(out, format, args));
        EXPECT_TRUE(capture.Entries().empty()) << format;
    }
}

// When a format can't be applied, the caller still gets the plain text of the number along with an
// error, as with 2.5 under D2, an integer format, or 1.0 under F100.
TEST(FormatMalformed, NumberFormatThatDoesNotApplyPrintsPlainText) {
    const DoubleCase cases[] = {
        {1.5, "X", "1.5"},  {2.5, "D2", "2.5"},  {-1.0, "x4", "-1"},
        {1.0, "F100", "1"}, {0.25, "C", "0.25"}, {kNaN, "D", "NaN"},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.format;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, Wrap(c.format, "\"", "\"")));
        capture.Clear();
        const std::string format = Wrap(c.format);
        EXPECT_EQ(Format(format, c.value), c.expected) << format;
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << format;
        // Through Format the message holds the whole format string, such as "{0:X}", so the faulty
        // call can be found, and the failure inside the number isn't logged a second time.
        EXPECT_TRUE(capture.Contains(LogLevel::Error, format)) << format;
    }
    LogCapture capture;
    EXPECT_EQ(FormatNumber(42, "Q"), "42");
    EXPECT_EQ(FormatNumber(42, "D100"), "42");
    // One capture spans both calls, so each must have logged one error.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
}

// The Append functions report failure by their return value and still append the plain text. The
// final string is the four results joined after "x=": "2.5", "FFFF", "0255" and "7".
TEST(FormatMalformed, AppendReportsFailureWithoutLogging) {
    LogCapture capture;
    std::string out = "x=";
    EXPECT_FALSE(engine::AppendNumber(out, 2.5, "X"));
    // The last argument is the size in bytes: two bytes give "FFFF", where all eight would give
    // sixteen digits.
    EXPECT_TRUE(engine::AppendSigned(out, -1, "X4", 2));
    EXPECT_TRUE(engine::AppendUnsigned(out, 255, "D4"));
    EXPECT_FALSE(engine::AppendUnsigned(out, 7, "Z"));
    EXPECT_EQ(out, "x=2.5FFFF02557");
    EXPECT_TRUE(capture.Entries().empty());
}

}  // namespace
