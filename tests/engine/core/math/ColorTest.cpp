/*
 * Checks colour conversions to and from HSV, HTML hex text, bytes and linear light, then the
 * arithmetic and helper functions. Most tests walk a table of cases, with a trace naming the case
 * that failed. Many expectations compare whole colours with ==, which accepts tiny float
 * differences, so round trips need not be exact to the bit.
 */
#include "engine/core/math/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "MathTestSupport.h"

namespace engine {
namespace {

TEST(MathColor, HsvRoundTrip) {
    struct Case {
        Color color;
        float h;
        float s;
        float v;
    };
    // Hue is a fraction of a full turn, so the pure colours lie 1/6 apart. For (0.2, 0.4, 0.6) the
    // value is 0.6, the saturation 0.4 / 0.6 = 2/3 and the hue (4 - 0.5) / 6 = 7/12. For (0.9,
    // 0.1, 0.3) the hue comes out as -1/24 and wraps to 23/24. Greys have no hue and report 0.
    const Case cases[] = {{Color::Red(), 0.0f, 1.0f, 1.0f},
                          {Color::Yellow(), 1.0f / 6.0f, 1.0f, 1.0f},
                          {Color::Green(), 1.0f / 3.0f, 1.0f, 1.0f},
                          {Color::Cyan(), 0.5f, 1.0f, 1.0f},
                          {Color::Blue(), 2.0f / 3.0f, 1.0f, 1.0f},
                          {Color::Magenta(), 5.0f / 6.0f, 1.0f, 1.0f},
                          {{0.2f, 0.4f, 0.6f}, 7.0f / 12.0f, 2.0f / 3.0f, 0.6f},
                          {{0.9f, 0.1f, 0.3f}, 23.0f / 24.0f, 8.0f / 9.0f, 0.9f},
                          {Color::Gray(), 0.0f, 0.0f, 0.5f},
                          {Color::Black(), 0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color.ToString());
        // Starting outside the valid range exposes an output that was never written.
        float h = -1.0f;
        float s = -1.0f;
        float v = -1.0f;
        Color::RGBToHSV(c.color, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_EQ(Color::HSVToRGB(h, s, v), c.color);
    }
    // Hue wraps around the colour wheel.
    EXPECT_EQ(Color::HSVToRGB(1.0f + 1.0f / 3.0f, 1.0f, 1.0f), Color::Green());
    // A negative hue wraps upwards: -1/3 becomes 2/3, which is blue.
    EXPECT_EQ(Color::HSVToRGB(-1.0f / 3.0f, 1.0f, 1.0f), Color::Blue());
    EXPECT_EQ(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color::Red());
    // A hue that is not a number falls back to 0 instead of spreading into the channels.
    EXPECT_EQ(Color::HSVToRGB(std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f), Color::Red());
}

TEST(MathColor, ParsesHtmlHexColours) {
    struct Case {
        std::string_view text;
        Color expected;
    };
    // Six digits imply an alpha of 1; with eight, the last pair is the alpha. Hex 80 is 128, and
    // letter case makes no difference.
    const Case cases[] = {{"#FF8000", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
                          {"#ff800080", {1.0f, 128.0f / 255.0f, 0.0f, 128.0f / 255.0f}},
                          {"#000000", Color::Black()},
                          {"#FFFFFF00", {1.0f, 1.0f, 1.0f, 0.0f}},
                          {"#0a0B0c", {10.0f / 255.0f, 11.0f / 255.0f, 12.0f / 255.0f, 1.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Differs from each expected colour, so a parse that returns true without writing fails.
        Color parsed = Color::Magenta();
        ASSERT_TRUE(Color::TryParseHtmlString(c.text, parsed));
        EXPECT_EQ(parsed, c.expected);
    }
}

TEST(MathColor, RejectsMalformedHtmlColoursAndKeepsTheOutput) {
    // Seven characters with a NUL in the middle: the length is right, a digit is not.
    constexpr char kEmbeddedNul[] = {'#', 'F', 'F', '\0', '0', '0', '0'};
    // Several entries have a valid length, so length alone can't reject them: "0FF8000" lacks the
    // '#', while "#-F8000" and "#FF 000" hold characters that a lenient number parser might
    // accept. The explicit 7 keeps the view from ending at the NUL.
    const std::string_view bad[] = {
        "",          "#",       "FF8000",    "#FF800",
        "#FF80001",  "#GG0000", "#FF 000",   "#FF8000FFF",
        "# FF8000",  "red",     "#-F8000",   "0xFF8000",
        "#FF8000\n", "0FF8000", "0FF800080", std::string_view(kEmbeddedNul, 7)};
    for (std::string_view text : bad) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        Color output{0.1f, 0.2f, 0.3f, 0.4f};
        EXPECT_FALSE(Color::TryParseHtmlString(text, output));
        EXPECT_EQ(output, Color(0.1f, 0.2f, 0.3f, 0.4f));
    }
}

TEST(MathColor, ByteConversionRoundsAndClamps) {
    struct Case {
        float channel;
        std::uint8_t byte;
    };
    // 0.5 scales to 127.5 and rounds up to 128; 0.498 scales to 126.99 and gives 127. Clamping has
    // to come before the integer conversion, because converting 1e30 or infinity straight to a
    // byte is undefined in C++.
    const Case cases[] = {{0.0f, 0},
                          {1.0f, 255},
                          {0.5f, 128},
                          {0.498f, 127},
                          {1.5f, 255},
                          {-0.2f, 0},
                          {1e30f, 255},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {-Mathf::Infinity, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // The value goes into red and alpha to show that alpha follows the same rule.
        const Color32 bytes{Color{c.channel, 0.0f, 0.0f, c.channel}};
        EXPECT_EQ(bytes.r, c.byte);
        EXPECT_EQ(bytes.a, c.byte);
    }
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would never end.
    for (int i = 0; i < 256; ++i) {
        const auto b = static_cast<std::uint8_t>(i);
        const Color32 original{b, static_cast<std::uint8_t>(255 - i), b, 255};
        ASSERT_EQ(Color32(Color(original)), original);
    }
    EXPECT_EQ(Color(Color32(255, 0, 51)), Color(1.0f, 0.0f, 0.2f, 1.0f));
}

TEST(MathColor, SrgbConversionRoundTrips) {
    const Color mid = Color(0.5f, 0.5f, 0.5f, 0.3f).Linear();
    // From the sRGB curve: ((0.5 + 0.055) / 1.055) ^ 2.4 is about 0.21404. Alpha is not a light
    // level and stays unchanged.
    EXPECT_NEAR(mid.r, 0.21404f, 1e-4f);
    EXPECT_FLOAT_EQ(mid.a, 0.3f);
    EXPECT_EQ(Color::White().Linear(), Color::White());
    EXPECT_EQ(Color::Black().Gamma(), Color::Black());
    for (int i = 0; i <= 100; ++i) {
        const float x = static_cast<float>(i) / 100.0f;
        const Color c{x, x * 0.5f, 1.0f - x, 1.0f};
        // Red checks the trip to linear and back, blue the opposite order.
        ASSERT_NEAR(c.Linear().Gamma().r, c.r, 1e-5f);
        ASSERT_NEAR(c.Gamma().Linear().b, c.b, 1e-5f);
        // Between 0 and 1 the linear value never exceeds the encoded one; the small slack allows
        // for rounding.
        ASSERT_LE(c.Linear().g, c.g + 1e-7f);
    }
}

TEST(MathColor, ArithmeticTextAndHelpers) {
    EXPECT_EQ(Color(1.0f, 0.5f, 0.0f).ToString(), "RGBA(1.000, 0.500, 0.000, 1.000)");
    EXPECT_EQ(Color::Clear().ToString(), "RGBA(0.000, 0.000, 0.000, 0.000)");
    // Lerp clamps the factor 2 to 1.
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2.0f), Color::White());
    EXPECT_EQ(Color::LerpUnclamped(Color::Clear(), Color::White(), 0.5f),
              Color(0.5f, 0.5f, 0.5f, 0.5f));
    // Arithmetic includes alpha and does not clamp, hence 1 + 1 = 2.
    EXPECT_EQ(Color::Red() + Color::Green(), Color(1.0f, 1.0f, 0.0f, 2.0f));
    EXPECT_EQ(Color::White() - Color::Red(), Color(0.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(Color::Yellow() * Color::Cyan(), Color::Green());
    EXPECT_EQ(Color::White() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color::White() / 4.0f, 0.25f * Color::White());
    EXPECT_EQ(Color::Grey(), Color::Gray());
    // Equality tolerates a difference of 9e-6, but not 0.01, and it looks at alpha too.
    EXPECT_EQ(Color(0.2f, 0.2f, 0.2f), Color(0.2f, 0.2f, 0.2f + 9e-6f));
    EXPECT_NE(Color(0.2f, 0.2f, 0.2f), Color(0.2f, 0.2f, 0.2f, 0.99f));
    EXPECT_FLOAT_EQ(Color::White().Grayscale(), 1.0f);
    EXPECT_NEAR(Color::Green().Grayscale(), 0.587f, 1e-6f);
    // The alpha of 5 is left out of the maximum.
    EXPECT_FLOAT_EQ(Color(0.2f, 0.9f, 0.4f, 5.0f).MaxColorComponent(), 0.9f);
}

}  // namespace
}  // namespace engine
