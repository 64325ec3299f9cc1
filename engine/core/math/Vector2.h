#pragma once

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/math/Mathf.h"

namespace engine {

struct Vector3;

// A 2D vector or point. Equality is approximate: two vectors are equal when the sum
// of their squared component differences is below 1e-10.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}
    // Drops z. Defined in Vector3.h.
    constexpr explicit Vector2(const Vector3& v);

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

    // Component access by index 0..1; other indices throw std::out_of_range.
    constexpr float& operator[](int index) {
        return index == 0 ? x : (index == 1 ? y : throw IndexError(index));
    }
    constexpr float operator[](int index) const {
        return index == 0 ? x : (index == 1 ? y : throw IndexError(index));
    }

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit vector in the same direction; zero when the magnitude is <= 1e-5.
    Vector2 Normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    static Vector2 Normalize(const Vector2& v) {
        float magnitude = v.Magnitude();
        return magnitude > 1e-5f ? Vector2{v.x / magnitude, v.y / magnitude} : Zero();
    }
    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) {
        return Vector2{a.x - b.x, a.y - b.y}.Magnitude();
    }
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // t is clamped to [0, 1].
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Steps towards target by at most maxDistanceDelta, never overshooting.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target,
                               float maxDistanceDelta) {
        Vector2 delta{target.x - current.x, target.y - current.y};
        float distance = delta.Magnitude();
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        float scale = maxDistanceDelta / distance;
        return {current.x + delta.x * scale, current.y + delta.y * scale};
    }
    // Unsigned angle in degrees, [0, 180]; 0 when either vector is (near) zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denominator < 1e-15f) {
            return 0.0f;
        }
        return Mathf::Acos(Dot(from, to) / denominator) * Mathf::Rad2Deg;
    }
    // Angle in degrees, positive when to is counter-clockwise from from (x right, y up).
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        float cross = from.x * to.y - from.y * to.x;
        return Angle(from, to) * Mathf::Sign(cross);
    }
    // Reflects direction off a surface with the given unit normal.
    static constexpr Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
        float factor = -2.0f * Dot(normal, direction);
        return {direction.x + factor * normal.x, direction.y + factor * normal.y};
    }
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) {
        return {a.x * b.x, a.y * b.y};
    }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Same direction, magnitude at most maxLength.
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        float sqr = v.SqrMagnitude();
        if (sqr <= maxLength * maxLength) {
            return v;
        }
        float scale = maxLength / std::sqrt(sqr);
        return {v.x * scale, v.y * scale};
    }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    // "(x, y)" with two decimals.
    std::string ToString() const;

private:
    static std::out_of_range IndexError(int index) {
        return std::out_of_range("Vector2 index " + std::to_string(index) +
                                 " is out of range 0..1");
    }
};

constexpr Vector2 operator+(Vector2 a, const Vector2& b) {
    return a += b;
}
constexpr Vector2 operator-(Vector2 a, const Vector2& b) {
    return a -= b;
}
constexpr Vector2 operator*(Vector2 v, float s) {
    return v *= s;
}
constexpr Vector2 operator*(float s, Vector2 v) {
    return v *= s;
}
constexpr Vector2 operator/(Vector2 v, float s) {
    return v /= s;
}
constexpr bool operator==(const Vector2& a, const Vector2& b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(const Vector2& a, const Vector2& b) {
    return !(a == b);
}

}  // namespace engine
