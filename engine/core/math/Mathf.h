#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace engine {

// Scalar helpers used by every other math type. All angles are in degrees unless a
// name says otherwise; trigonometric functions take and return radians.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest positive (denormal) float, 1.401298e-45.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
    // The most negative int has no positive counterpart and saturates to the largest.
    static constexpr int Abs(int v) {
        return v >= 0
                   ? v
                   : (v == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -v);
    }
    // 1 for zero and positive values, -1 for negative ones.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    // An empty list gives 0.
    static constexpr float Min(std::initializer_list<float> values) {
        return values.size() == 0 ? 0.0f : std::min(values);
    }
    static constexpr int Min(std::initializer_list<int> values) {
        return values.size() == 0 ? 0 : std::min(values);
    }
    static constexpr float Max(std::initializer_list<float> values) {
        return values.size() == 0 ? 0.0f : std::max(values);
    }
    static constexpr int Max(std::initializer_list<int> values) {
        return values.size() == 0 ? 0 : std::max(values);
    }

    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    // t is clamped to [0, 1].
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    // Steps current towards target by at most maxDelta, never overshooting.
    static constexpr float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) {
            return target;
        }
        return current + Sign(target - current) * maxDelta;
    }

    // Wraps t into [0, length); a length <= 0 gives 0.
    static float Repeat(float t, float length) {
        if (!(length > 0.0f)) {
            return 0.0f;
        }
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // Bounces t between 0 and length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Shortest signed difference from current to target, in [-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        return delta > 180.0f ? delta - 360.0f : delta;
    }
    // Lerp that takes the short way round the circle; t is clamped.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    // MoveTowards for angles in degrees, going the short way round.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) {
            return target;
        }
        return MoveTowards(current, current + delta, maxDelta);
    }
    // Hermite ease between from and to; t is clamped.
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = t * t * (3.0f - 2.0f * t);
        return to * t + from * (1.0f - t);
    }
    // Critically damped spring towards target that never overshoots it. velocity is
    // the caller's state between calls (units per second). smoothTime is roughly the
    // time to reach the target (seconds, at least 1e-4); maxSpeed caps the speed
    // (pass Infinity for none); deltaTime is the step in seconds (<= 0 leaves
    // current and velocity unchanged).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);

    // Relative comparison: |a - b| < max(1e-6 * max(|a|, |b|), Epsilon * 8).
    static bool Approximately(float a, float b) {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    // Rounds to nearest, halves to even (0.5 -> 0, 1.5 -> 2, -0.5 -> -0).
    static float Round(float f) { return std::nearbyint(f); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Integer forms saturate at the int range; NaN gives 0.
    static int RoundToInt(float f) { return ToIntSaturated(std::nearbyint(f)); }
    static int FloorToInt(float f) { return ToIntSaturated(std::floor(f)); }
    static int CeilToInt(float f) { return ToIntSaturated(std::ceil(f)); }

    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float p) { return std::exp(p); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    // Arguments are clamped to [-1, 1] so rounding noise never yields NaN.
    static float Asin(float f) { return std::asin(Clamp(f, -1.0f, 1.0f)); }
    static float Acos(float f) { return std::acos(Clamp(f, -1.0f, 1.0f)); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }

    static constexpr bool IsPowerOfTwo(int value) {
        return value > 0 && (value & (value - 1)) == 0;
    }
    // Smallest power of two >= value; 1 for value <= 1, saturating at 2^30.
    static int NextPowerOfTwo(int value);
    // Nearest power of two (the larger one on a tie); 1 for value <= 1, at most 2^30.
    static int ClosestPowerOfTwo(int value);

    // Smooth 2D gradient noise in [0, 1] (about 0.5 on average), repeating every 256
    // units; the same inputs always give the same value.
    static float PerlinNoise(float x, float y);

private:
    static int ToIntSaturated(float f) {
        if (std::isnan(f)) {
            return 0;
        }
        // 2^31 is exactly representable; anything at or beyond it does not fit.
        if (f >= 2147483648.0f) {
            return std::numeric_limits<int>::max();
        }
        if (f < -2147483648.0f) {
            return std::numeric_limits<int>::min();
        }
        return static_cast<int>(f);
    }
};

}  // namespace engine
