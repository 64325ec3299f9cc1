/*
 * Gives checked access to light coefficients held in one flat array, and element-wise sums and
 * scaling over it. Both call operators go through IndexOf, while the arithmetic runs straight over
 * the array.
 */
#include "engine/render/SphericalHarmonicsL2.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {

// Channels lie one after another, nine values each: (1, 2) maps to 1 * 9 + 2 = 11, and the last
// pair (2, 8) to 26. A negative argument wraps to a huge unsigned number and so throws too.
std::size_t IndexOf(std::size_t channel, std::size_t coefficient) {
    if (channel >= SphericalHarmonicsL2::kChannels ||
        coefficient >= SphericalHarmonicsL2::kCoefficients) {
        throw std::out_of_range("SphericalHarmonicsL2 (" + std::to_string(channel) + ", " +
                                std::to_string(coefficient) + ") is outside (0..2, 0..8)");
    }
    return channel * SphericalHarmonicsL2::kCoefficients + coefficient;
}

}  // namespace

float& SphericalHarmonicsL2::operator()(std::size_t channel, std::size_t coefficient) {
    return values[IndexOf(channel, coefficient)];
}

float SphericalHarmonicsL2::operator()(std::size_t channel, std::size_t coefficient) const {
    return values[IndexOf(channel, coefficient)];
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator+=(const SphericalHarmonicsL2& o) {
    for (std::size_t i = 0; i < kCount; ++i) {
        values[i] += o.values[i];
    }
    return *this;
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator*=(float s) {
    for (float& v : values) {
        v *= s;
    }
    return *this;
}

// The left operand is taken by value, so the caller's object is unchanged.
SphericalHarmonicsL2 operator+(SphericalHarmonicsL2 a, const SphericalHarmonicsL2& b) {
    return a += b;
}

SphericalHarmonicsL2 operator*(SphericalHarmonicsL2 a, float s) {
    return a *= s;
}

}  // namespace engine
