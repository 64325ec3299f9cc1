/*
 * Implements the Vector3 operations that need square roots, trigonometry or text formatting. Slerp
 * and RotateTowards treat direction and magnitude separately: they split both inputs into unit
 * vectors and lengths, turn one unit vector towards the other in radians, then scale the result by
 * the new length. The private helpers expect unit vectors, so callers divide by the magnitude
 * first, after ruling out lengths too small to have a direction.
 */
#include "engine/core/math/Vector3.h"

#include <cstdio>

namespace engine {

namespace {

// Below this magnitude a direction is treated as undefined.
constexpr float kZeroMagnitude = 1e-5f;

// Any unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(const Vector3& v) {
    // The cross product vanishes when v lies along Right, so Up takes over there: v = (1, 0, 0)
    // gives (0, 0, 1).
    Vector3 axis = Vector3::Cross(v, Vector3::Right());
    if (axis.SqrMagnitude() < 1e-6f) {
        axis = Vector3::Cross(v, Vector3::Up());
    }
    return axis.Normalized();
}

// Unit axis about which `from` turns towards `to` (both unit vectors).
Vector3 TurnAxis(const Vector3& from, const Vector3& to) {
    Vector3 axis = Vector3::Cross(from, to);
    // The squared length is the squared sine of the angle, so this catches both nearly equal and
    // nearly opposite directions, where the cross product is too short to give a reliable axis.
    if (axis.SqrMagnitude() < 1e-12f) {
        return AnyPerpendicular(from);
    }
    return axis.Normalized();
}

// Rotates the unit vector v about a unit axis perpendicular to it.
Vector3 TurnAbout(const Vector3& v, const Vector3& axis, float radians) {
    // Rodrigues' rotation formula without its term along the axis, which is zero because v is
    // perpendicular to axis.
    return v * std::cos(radians) + Vector3::Cross(axis, v) * std::sin(radians);
}

}  // namespace

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target,
                             float maxDistanceDelta) {
    Vector3 delta = target - current;
    float distance = delta.Magnitude();
    // The zero test matters when maxDistanceDelta is negative: equal points would otherwise divide
    // by zero below.
    if (distance <= maxDistanceDelta || distance == 0.0f) {
        return target;
    }
    return current + delta * (maxDistanceDelta / distance);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    return Mathf::Acos(Dot(from, to) / denominator) * Mathf::Rad2Deg;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sqr = Dot(onNormal, onNormal);
    if (sqr < 1e-15f) {
        return Zero();
    }
    // Dividing by the squared length makes the length of onNormal irrelevant: v = (3, 4, 0) on (0,
    // 2, 0) gives 8 / 4 = 2, hence (0, 4, 0).
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    // A near-zero normal projects to zero, so v comes back unchanged.
    return v - Project(v, planeNormal);
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sqr = v.SqrMagnitude();
    // Comparing squares avoids a square root for short vectors, and a zero vector always returns
    // here, before the division.
    if (sqr <= maxLength * maxLength) {
        return v;
    }
    return v * (maxLength / std::sqrt(sqr));
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    float magnitudeA = a.Magnitude();
    float magnitudeB = b.Magnitude();
    if (magnitudeA <= kZeroMagnitude || magnitudeB <= kZeroMagnitude) {
        return LerpUnclamped(a, b, t);
    }
    Vector3 from = a / magnitudeA;
    Vector3 to = b / magnitudeB;
    float angle = Mathf::Acos(Dot(from, to));
    float magnitude = Mathf::LerpUnclamped(magnitudeA, magnitudeB, t);
    if (angle < 1e-6f) {
        return Lerp(from, to, t).Normalized() * magnitude;
    }
    // From (2, 0, 0) to (0, 4, 0) at t = 0.5, this turns 45 degrees about Forward with magnitude
    // 3, giving about (2.12, 2.12, 0).
    return TurnAbout(from, TurnAxis(from, to), angle * t) * magnitude;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxDegreesDelta,
                               float maxMagnitudeDelta) {
    float magnitudeCurrent = current.Magnitude();
    float magnitudeTarget = target.Magnitude();
    if (magnitudeCurrent <= kZeroMagnitude || magnitudeTarget <= kZeroMagnitude) {
        // No direction to turn from or to: move straight instead.
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    Vector3 from = current / magnitudeCurrent;
    Vector3 to = target / magnitudeTarget;
    float magnitude = Mathf::MoveTowards(magnitudeCurrent, magnitudeTarget, maxMagnitudeDelta);
    float angle = Mathf::Acos(Dot(from, to));
    float step = Mathf::Max(0.0f, maxDegreesDelta) * Mathf::Deg2Rad;
    // Returning the target direction itself prevents overshoot and also covers identical
    // directions, since step is never negative.
    if (angle <= step) {
        return to * magnitude;
    }
    return TurnAbout(from, TurnAxis(from, to), step) * magnitude;
}

std::string Vector3::ToString() const {
    // The widest float takes 43 characters with sign and decimals, so three plus punctuation and
    // the terminator need 136.
    char buffer[192];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(x),
                  static_cast<double>(y), static_cast<double>(z));
    return buffer;
}

}  // namespace engine
