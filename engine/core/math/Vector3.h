#pragma once

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/math/Mathf.h"
#include "engine/core/math/Vector2.h"

namespace engine {

// A 3D vector or point in the world's left-handed frame: +x right, +y up, +z forward.
// Equality is approximate: two vectors are equal when the sum of their squared
// component differences is below 1e-10.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue = 0.0f)
        : x(xValue), y(yValue), z(zValue) {}
    // z = 0.
    constexpr explicit Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    // Component access by index 0..2; other indices throw std::out_of_range.
    constexpr float& operator[](int index) {
        return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : throw IndexError(index)));
    }
    constexpr float operator[](int index) const {
        return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : throw IndexError(index)));
    }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // No component is infinite or NaN.
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    // Unit vector in the same direction; zero when the magnitude is <= 1e-5.
    Vector3 Normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    static Vector3 Normalize(const Vector3& v) {
        float magnitude = v.Magnitude();
        return magnitude > 1e-5f ? Vector3{v.x / magnitude, v.y / magnitude, v.z / magnitude}
                                 : Zero();
    }
    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Cross(Right, Up) == Forward, Cross(Forward, Right) == Up.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) {
        return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.Magnitude();
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // t is clamped to [0, 1].
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Steps towards target by at most maxDistanceDelta, never overshooting.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target,
                               float maxDistanceDelta);
    // Unsigned angle in degrees, [0, 180]; 0 when either vector is (near) zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle in degrees signed by which side of axis the turn goes: positive when
    // Cross(from, to) points along axis. SignedAngle(Forward, Right, Up) == +90.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    // Component of v along onNormal (any length); zero for a zero normal.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    // v with its component along planeNormal removed.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    // Reflects direction off a surface with the given unit normal.
    static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
        float factor = -2.0f * Dot(normal, direction);
        return {direction.x + factor * normal.x, direction.y + factor * normal.y,
                direction.z + factor * normal.z};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Same direction, magnitude at most maxLength.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    // Spherical interpolation: the direction turns at a constant rate from a to b and
    // the magnitude moves linearly. t is clamped to [0, 1]. Opposite directions turn
    // about an arbitrary perpendicular axis.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    // Turns current towards target by at most maxDegreesDelta degrees and moves its
    // magnitude by at most maxMagnitudeDelta, never overshooting either.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target,
                                 float maxDegreesDelta, float maxMagnitudeDelta);

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    // "(x, y, z)" with two decimals.
    std::string ToString() const;

private:
    static std::out_of_range IndexError(int index) {
        return std::out_of_range("Vector3 index " + std::to_string(index) +
                                 " is out of range 0..2");
    }
};

constexpr Vector3 operator+(Vector3 a, const Vector3& b) {
    return a += b;
}
constexpr Vector3 operator-(Vector3 a, const Vector3& b) {
    return a -= b;
}
constexpr Vector3 operator*(Vector3 v, float s) {
    return v *= s;
}
constexpr Vector3 operator*(float s, Vector3 v) {
    return v *= s;
}
constexpr Vector3 operator/(Vector3 v, float s) {
    return v /= s;
}
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(const Vector3& a, const Vector3& b) {
    return !(a == b);
}

constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

}  // namespace engine
