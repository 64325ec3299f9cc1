#pragma once

#include <array>
#include <cstddef>

namespace engine {

// Second-order spherical harmonics of light: 9 coefficients for each of the
// three colour channels (red, green, blue), stored channel by channel.
// Value arithmetic; a default value is all zeros (no light).
struct SphericalHarmonicsL2 {
    static constexpr std::size_t kChannels = 3;
    static constexpr std::size_t kCoefficients = 9;
    static constexpr std::size_t kCount = kChannels * kCoefficients;

    std::array<float, kCount> values{};

    // Channel 0..2, coefficient 0..8; others throw std::out_of_range.
    [[nodiscard]] float& operator()(std::size_t channel, std::size_t coefficient);
    [[nodiscard]] float operator()(std::size_t channel, std::size_t coefficient) const;
    void Clear() { values.fill(0.0f); }

    SphericalHarmonicsL2& operator+=(const SphericalHarmonicsL2& o);
    SphericalHarmonicsL2& operator*=(float s);
    friend bool operator==(const SphericalHarmonicsL2&, const SphericalHarmonicsL2&) = default;
};

[[nodiscard]] SphericalHarmonicsL2 operator+(SphericalHarmonicsL2 a, const SphericalHarmonicsL2& b);
[[nodiscard]] SphericalHarmonicsL2 operator*(SphericalHarmonicsL2 a, float s);

}  // namespace engine
