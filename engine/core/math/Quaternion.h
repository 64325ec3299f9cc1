#pragma once

#include <string>

#include "engine/core/math/Vector3.h"

namespace engine {

// A rotation as a unit quaternion (x, y, z imaginary, w real). Rotations compose right
// to left: (a * b) * v rotates v by b first, then by a. Angles are in degrees.
//
// Euler angles follow the world's left-handed frame (+x right, +y up, +z forward) and
// are applied z (roll about forward) first, then x (pitch about right), then y (yaw
// about up): Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) *
// AngleAxis(z, Forward). Positive yaw turns Forward towards Right, so the yaw of a
// direction d is atan2(d.x, d.z).
//
// Equality compares rotations, not components: q and -q are equal, and two
// quaternions are equal when |Dot(a, b)| > 1 - 1e-6.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The identity rotation.
    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Rotation from Euler angles in degrees (any range; see the order above).
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) {
        return Euler(degrees.x, degrees.y, degrees.z);
    }
    // The Euler angles of this rotation, each in [0, 360). x is read back in
    // [0, 90] or [270, 360). At the poles (x of +-90) the roll is reported as 0 and
    // the whole turn about the vertical as y, so Euler(EulerAngles()) always gives the
    // same rotation back.
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees) { *this = Euler(degrees); }

    // Rotation of angleDegrees about axis (any length); identity for a zero axis.
    static Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
    // The same rotation as an angle in [0, 180] degrees about a unit axis. A rotation
    // by (about) nothing gives angle 0 and axis Right.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;

    // Rotation whose Forward maps onto forward and whose Up lies in the plane of
    // forward and up. A zero forward gives identity; when up is zero or parallel to
    // forward the result is FromToRotation(Forward, forward).
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    // Shortest rotation turning the direction from onto to. Opposite directions turn
    // 180 degrees about an axis perpendicular to from; a zero vector gives identity.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // Rotation whose matrix has the given orthonormal columns (the images of Right,
    // Up and Forward). The columns must form a proper rotation (no reflection).
    static Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward);

    // The opposite rotation; identity for a zero quaternion.
    static Quaternion Inverse(const Quaternion& q);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees, [0, 180], of the rotation taking a to b.
    static float Angle(const Quaternion& a, const Quaternion& b);

    // Spherical interpolation along the shorter arc at constant angular speed; t is
    // clamped to [0, 1] (SlerpUnclamped extrapolates).
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Component-wise interpolation along the shorter arc, normalised; t is clamped.
    // Cheaper than Slerp but not constant speed.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta (negative values count as 0),
    // never overshooting.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                    float maxDegreesDelta);

    // Unit-length copy; identity for a (near) zero quaternion.
    static Quaternion Normalize(const Quaternion& q);
    Quaternion Normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    // "(x, y, z, w)" with five decimals.
    std::string ToString() const;
};

// Composition: rotates by b, then by a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by the unit quaternion q.
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    const Vector3 axis{q.x, q.y, q.z};
    const Vector3 t = Vector3::Cross(axis, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(axis, t);
}

constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    return Mathf::Abs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) {
    return !(a == b);
}

}  // namespace engine
