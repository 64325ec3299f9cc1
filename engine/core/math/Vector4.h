/*
 * Provides a four-float value type with inline arithmetic, interpolation and comparison. The
 * compound operators change the vector in place, and the free binary operators reuse them on an
 * operand taken by value, so callers' vectors stay untouched. Length, normalisation and equality
 * all rest on SqrMagnitude, which means w takes part in each of them just as x, y and z do.
 */
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/math/Mathf.h"
#include "engine/core/math/Vector3.h"

namespace engine {

// A 4D vector: homogeneous points (w = 1), directions (w = 0) and matrix columns.
// Equality is approximate: the sum of squared component differences is below 1e-10.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}
    // Explicit, so a Vector3 never turns into a Vector4 unnoticed. The default w of 0 makes a
    // direction; pass 1 for a point.
    constexpr explicit Vector4(const Vector3& v, float wValue = 0.0f)
        : x(v.x), y(v.y), z(v.z), w(wValue) {}

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // Drops w (no perspective divide).
    constexpr Vector3 XYZ() const { return {x, y, z}; }

    // Component access by index 0..3; other indices throw std::out_of_range.
    constexpr float& operator[](int index) {
        // A throw as the last operand leaves the whole expression an lvalue, so v[1] = 2.0f writes
        // y. In a constant expression a bad index fails to compile, since the throw would have to
        // be evaluated.
        return index == 0   ? x
               : index == 1 ? y
               : index == 2 ? z
               : index == 3 ? w
                            : throw IndexError(index);
    }
    // Returns a copy of the component, so a const vector cannot be written through it.
    constexpr float operator[](int index) const {
        return index == 0   ? x
               : index == 1 ? y
               : index == 2 ? z
               : index == 3 ? w
                            : throw IndexError(index);
    }

    // Includes w: the point (3, 4, 0, 1) gives 26, not 25. Comparing squared lengths avoids the
    // square root.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit vector in the same direction; zero when the magnitude is <= 1e-5.
    Vector4 Normalized() const { return Normalize(*this); }
    // The one-argument call picks the static overload below, whose result then replaces this
    // vector.
    void Normalize() { *this = Normalize(*this); }

    static Vector4 Normalize(const Vector4& v) {
        float m = v.Magnitude();
        // The threshold avoids dividing by a length near zero. (3, 0, 4, 0) has m = 5 and becomes
        // (0.6, 0, 0.8, 0); a NaN length fails the comparison and also yields zero.
        return m > 1e-5f ? Vector4{v.x / m, v.y / m, v.z / m, v.w / m} : Zero();
    }
    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) {
        return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}.Magnitude();
    }
    // A t outside 0..1 extrapolates: from 2 to 6 with t = 1.5 gives 8.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t};
    }
    // t is clamped to [0, 1].
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z),
                Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z),
                Mathf::Max(a.w, b.w)};
    }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4& operator+=(const Vector4& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(const Vector4& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr Vector4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

    // "(x, y, z, w)" with two decimals.
    std::string ToString() const;

private:
    // Called only inside the throw operands of operator[], so the message string is built just for
    // a bad index.
    static std::out_of_range IndexError(int index) {
        return std::out_of_range("Vector4 index " + std::to_string(index) +
                                 " is out of range 0..3");
    }
};

constexpr Vector4 operator+(Vector4 a, const Vector4& b) {
    return a += b;
}
constexpr Vector4 operator-(Vector4 a, const Vector4& b) {
    return a -= b;
}
constexpr Vector4 operator*(Vector4 v, float s) {
    return v *= s;
}
constexpr Vector4 operator*(float s, Vector4 v) {
    return v *= s;
}
constexpr Vector4 operator/(Vector4 v, float s) {
    return v /= s;
}
// The limit is on the squared distance, so vectors closer than about 1e-5 are equal: a gap of
// 0.000005 in x gives 2.5e-11 and passes, 0.00002 gives 4e-10 and does not. The relation is not
// transitive, and a vector holding NaN is unequal even to itself.
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(const Vector4& a, const Vector4& b) {
    return !(a == b);
}

}  // namespace engine
