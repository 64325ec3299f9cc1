#include "engine/core/math/Random.h"

#include <cmath>

#include "engine/core/math/Mathf.h"

namespace engine {

namespace {

// Spreads one seed over well-mixed words so nearby seeds give unrelated sequences.
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::InitState(int seed) {
    std::uint64_t x = static_cast<std::uint32_t>(seed);
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    state_[0] = static_cast<std::uint32_t>(a);
    state_[1] = static_cast<std::uint32_t>(a >> 32);
    state_[2] = static_cast<std::uint32_t>(b);
    state_[3] = static_cast<std::uint32_t>(b >> 32);
    // xorshift never leaves the all-zero state.
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0u) {
        state_[0] = 1u;
    }
}

Random& Random::Shared() {
    static Random shared;
    return shared;
}

std::uint32_t Random::NextUInt() {
    std::uint32_t t = state_[0] ^ (state_[0] << 11);
    state_[0] = state_[1];
    state_[1] = state_[2];
    state_[2] = state_[3];
    state_[3] = state_[3] ^ (state_[3] >> 19) ^ t ^ (t >> 8);
    return state_[3];
}

float Random::Value() {
    // 23 random bits over 2^23 - 1 steps, so both 0 and 1 can come out exactly.
    constexpr std::uint32_t kMask = (1u << 23) - 1u;
    return static_cast<float>(NextUInt() & kMask) / static_cast<float>(kMask);
}

float Random::Range(float min, float max) {
    const float t = Value();
    const float value = min + (max - min) * t;
    // Rounding in the blend can land a hair outside; keep the promise of the bounds.
    return Mathf::Clamp(value, Mathf::Min(min, max), Mathf::Max(min, max));
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Reject the top sliver of the 32-bit range so every result is equally likely.
    const std::uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % span + 1u) % span;
    std::uint32_t bits = NextUInt();
    while (bits > limit) {
        bits = NextUInt();
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + bits % span);
}

Vector3 Random::InsideUnitSphere() {
    // Rejection from the enclosing cube accepts about half of the draws.
    while (true) {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

Vector2 Random::InsideUnitCircle() {
    while (true) {
        const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

Vector3 Random::OnUnitSphere() {
    // Uniform height and longitude give a uniform surface (Archimedes' hat-box).
    const float z = Range(-1.0f, 1.0f);
    const float longitude = Range(0.0f, 2.0f * Mathf::PI);
    const float ring = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {ring * std::cos(longitude), ring * std::sin(longitude), z};
}

Quaternion Random::RotationUniform() {
    // Three uniforms mapped onto the unit 3-sphere, uniform in rotation space.
    const float u1 = Value();
    const float u2 = Range(0.0f, 2.0f * Mathf::PI);
    const float u3 = Range(0.0f, 2.0f * Mathf::PI);
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    return Quaternion{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}
        .Normalized();
}

}  // namespace engine
