/*
 * Converts colours between sRGB and linear light, between RGB and HSV, and to and from text. The
 * conversions work on the float channels without shared state, and the anonymous helpers handle
 * one channel or one hex digit at a time. Parsing goes through Color32, so parsed channels are
 * multiples of 1/255.
 */
#include "engine/core/math/Color.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// The sRGB curve: a straight segment near black, a power curve above it, so 0.5 becomes about
// 0.214. Negative input takes the straight segment, which keeps pow from returning NaN.
float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float ToGamma(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Value of one hex digit, or -1 for anything else.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

Color Color::Linear() const {
    return {ToLinear(r), ToLinear(g), ToLinear(b), a};
}

Color Color::Gamma() const {
    return {ToGamma(r), ToGamma(g), ToGamma(b), a};
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (!std::isfinite(h)) {
        h = 0.0f;
    }
    s = Mathf::Clamp01(s);
    const float sector = Mathf::Repeat(h, 1.0f) * 6.0f;
    // Repeat can return exactly 1 when a tiny negative hue rounds up, making sector 6. The cap
    // keeps index at 5 with f = 1, which still gives red.
    const int index = Mathf::Min(Mathf::FloorToInt(sector), 5);
    const float f = sector - static_cast<float>(index);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    // For h = 1/12 and s = v = 1, sector and f are 0.5, so p = 0, t = 0.5 and case 0 gives the
    // orange (1, 0.5, 0).
    const float t = v * (1.0f - s * (1.0f - f));
    switch (index) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

void Color::RGBToHSV(const Color& color, float& h, float& s, float& v) {
    const float max = Mathf::Max({color.r, color.g, color.b});
    const float min = Mathf::Min({color.r, color.g, color.b});
    const float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Negated so that a NaN delta also ends here with hue 0.
    if (!(delta > 0.0f)) {
        h = 0.0f;
        return;
    }
    float sector = 0.0f;
    if (max == color.r) {
        sector = (color.g - color.b) / delta;
    } else if (max == color.g) {
        sector = (color.b - color.r) / delta + 2.0f;
    } else {
        sector = (color.r - color.g) / delta + 4.0f;
    }
    h = sector / 6.0f;
    // Only reds leaning to blue get here: (1, 0, 0.5) has sector -0.5, so h goes from -0.083 to
    // 0.917.
    if (h < 0.0f) {
        h += 1.0f;
    }
    // Adding 1 to a tiny negative hue can round to exactly 1, which wraps to 0.
    if (h >= 1.0f) {
        h -= 1.0f;
    }
}

bool Color::TryParseHtmlString(std::string_view text, Color& result) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    const std::size_t channels = (text.size() - 1) / 2;
    for (std::size_t c = 0; c < channels; ++c) {
        const int high = HexDigit(text[1 + 2 * c]);
        const int low = HexDigit(text[2 + 2 * c]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes[c] = static_cast<std::uint8_t>(high * 16 + low);
    }
    result = Color(Color32(bytes[0], bytes[1], bytes[2], bytes[3]));
    return true;
}

std::string Color::ToString() const {
    // Large enough for four floats of the greatest magnitude, each 39 digits before the point.
    char buffer[224];
    std::snprintf(buffer, sizeof buffer, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(r),
                  static_cast<double>(g), static_cast<double>(b), static_cast<double>(a));
    return buffer;
}

}  // namespace engine
