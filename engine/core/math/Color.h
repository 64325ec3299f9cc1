#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math/Mathf.h"

namespace engine {

struct Color32;

// A linear-or-sRGB colour with float channels, normally in [0, 1] (HDR values above 1
// are allowed and kept). Equality is approximate: the sum of squared channel
// differences is below 1e-10.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    // Opaque black.
    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}
    // Each byte maps to byte / 255.
    constexpr explicit Color(const Color32& c);

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color Grey() { return Gray(); }
    // Transparent black.
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
    // t is clamped to [0, 1]; all four channels are blended.
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, Mathf::Clamp01(t));
    }

    // Perceived brightness (Rec. 601 weights); alpha is ignored.
    constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Largest of r, g and b.
    constexpr float MaxColorComponent() const { return Mathf::Max({r, g, b}); }
    // Treating this colour as sRGB-encoded, its linear value; alpha is unchanged.
    Color Linear() const;
    // Treating this colour as linear, its sRGB encoding; alpha is unchanged.
    Color Gamma() const;

    // Hue, saturation and value in [0, 1] (hue wraps) to an opaque colour.
    static Color HSVToRGB(float h, float s, float v);
    // The hue (in [0, 1)), saturation and value of the colour's r, g, b. Greys give a
    // hue of 0; black gives saturation 0.
    static void RGBToHSV(const Color& color, float& h, float& s, float& v);

    // Parses "#RRGGBB" (alpha 1) or "#RRGGBBAA", hex digits in either case. Returns
    // false and leaves result untouched for anything else.
    [[nodiscard]] static bool TryParseHtmlString(std::string_view text, Color& result);

    constexpr Color& operator+=(const Color& o) {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
        return *this;
    }
    constexpr Color& operator-=(const Color& o) {
        r -= o.r;
        g -= o.g;
        b -= o.b;
        a -= o.a;
        return *this;
    }
    constexpr Color& operator*=(float s) {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
    // Channel by channel (tinting).
    constexpr Color& operator*=(const Color& o) {
        r *= o.r;
        g *= o.g;
        b *= o.b;
        a *= o.a;
        return *this;
    }
    constexpr Color& operator/=(float s) {
        r /= s;
        g /= s;
        b /= s;
        a /= s;
        return *this;
    }

    // "RGBA(r, g, b, a)" with three decimals.
    std::string ToString() const;
};

constexpr Color operator+(Color x, const Color& y) {
    return x += y;
}
constexpr Color operator-(Color x, const Color& y) {
    return x -= y;
}
constexpr Color operator*(Color x, const Color& y) {
    return x *= y;
}
constexpr Color operator*(Color c, float s) {
    return c *= s;
}
constexpr Color operator*(float s, Color c) {
    return c *= s;
}
constexpr Color operator/(Color c, float s) {
    return c /= s;
}
constexpr bool operator==(const Color& x, const Color& y) {
    const Color d = x - y;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}
constexpr bool operator!=(const Color& x, const Color& y) {
    return !(x == y);
}

// A colour with one byte per channel, as stored in images and vertex data.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                      std::uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha) {}
    // Each channel is clamped to [0, 1] and rounded to the nearest byte; NaN gives 0.
    explicit Color32(const Color& c)
        : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    friend constexpr bool operator==(const Color32&, const Color32&) = default;

private:
    static std::uint8_t ToByte(float channel) {
        if (!(channel > 0.0f)) {
            return 0;
        }
        return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Min(channel, 1.0f) * 255.0f));
    }
};

constexpr Color::Color(const Color32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

}  // namespace engine
