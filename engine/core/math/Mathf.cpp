#include "engine/core/math/Mathf.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {

// A fixed pseudo-random permutation of 0..255, repeated twice so lookups of
// perm[i + 1] never need wrapping. Built from a fixed linear congruential sequence so
// the noise field is identical on every run and platform.
constexpr std::array<std::uint8_t, 512> MakePermutation() {
    std::array<std::uint8_t, 256> base{};
    for (int i = 0; i < 256; ++i) {
        base[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    std::uint32_t state = 0x2545F491u;
    for (int i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        auto j = static_cast<std::size_t>((state >> 8) % static_cast<std::uint32_t>(i + 1));
        std::uint8_t tmp = base[static_cast<std::size_t>(i)];
        base[static_cast<std::size_t>(i)] = base[j];
        base[j] = tmp;
    }
    std::array<std::uint8_t, 512> table{};
    for (std::size_t i = 0; i < 512; ++i) {
        table[i] = base[i & 255u];
    }
    return table;
}

constexpr std::array<std::uint8_t, 512> kPermutation = MakePermutation();

// Quintic fade so the noise has continuous first and second derivatives.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Dot product of the offset with one of eight gradient directions picked by hash.
float Gradient(std::uint8_t hash, float x, float y) {
    switch (hash & 7u) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

// Lattice cell index in [0, 255]; the input is already floored and finite.
std::size_t Cell(float floored) {
    return static_cast<std::size_t>(static_cast<int>(std::fmod(floored, 256.0f)) & 255);
}

}  // namespace

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Rational approximation of exp(-x), accurate enough for a spring and cheap.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // The approximation can step past the goal; stop exactly on it instead.
    if ((goal - current > 0.0f) == (output > goal)) {
        output = goal;
        velocity = 0.0f;
    }
    return output;
}

int Mathf::NextPowerOfTwo(int value) {
    constexpr int kLargest = 1 << 30;
    if (value <= 1) {
        return 1;
    }
    if (value >= kLargest) {
        return kLargest;
    }
    int result = 1;
    while (result < value) {
        result <<= 1;
    }
    return result;
}

int Mathf::ClosestPowerOfTwo(int value) {
    const int upper = NextPowerOfTwo(value);
    if (upper <= 1 || upper == value) {
        return upper;
    }
    const int lower = upper >> 1;
    // Compare in 64 bits: value can exceed 2^30, making upper - value negative.
    const long long below = static_cast<long long>(value) - lower;
    const long long above = static_cast<long long>(upper) - value;
    return below < above ? lower : upper;
}

float Mathf::PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return 0.5f;
    }
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const std::size_t xi = Cell(fx);
    const std::size_t yi = Cell(fy);
    const float dx = x - fx;
    const float dy = y - fy;
    const float u = Fade(dx);
    const float v = Fade(dy);

    const std::uint8_t aa = kPermutation[kPermutation[xi] + yi];
    const std::uint8_t ab = kPermutation[kPermutation[xi] + yi + 1];
    const std::uint8_t ba = kPermutation[kPermutation[xi + 1] + yi];
    const std::uint8_t bb = kPermutation[kPermutation[xi + 1] + yi + 1];

    const float bottom = LerpUnclamped(Gradient(aa, dx, dy), Gradient(ba, dx - 1.0f, dy), u);
    const float top =
        LerpUnclamped(Gradient(ab, dx, dy - 1.0f), Gradient(bb, dx - 1.0f, dy - 1.0f), u);
    return Clamp01((LerpUnclamped(bottom, top, v) + 1.0f) * 0.5f);
}

}  // namespace engine
