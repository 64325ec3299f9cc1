#include "engine/core/math/Quaternion.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace engine {

namespace {

constexpr double kHalfDegToRad = std::numbers::pi / 360.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// Double precision working copy: Euler conversions chain several products and the
// extra precision keeps read-back angles stable near the poles.
struct QuatD {
    double x, y, z, w;
};

QuatD Multiply(const QuatD& a, const QuatD& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

QuatD ToUnitDouble(const Quaternion& q) {
    QuatD d{q.x, q.y, q.z, q.w};
    double m = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
    if (m < 1e-12) {
        return {0.0, 0.0, 0.0, 1.0};
    }
    return {d.x / m, d.y / m, d.z / m, d.w / m};
}

Quaternion ToFloat(const QuatD& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

// Wraps degrees into [0, 360); values a hair below 360 (rounding noise) read as 0.
float WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    if (wrapped > 360.0 - 1e-4) {
        wrapped = 0.0;
    }
    return static_cast<float>(wrapped);
}

// Below this cosine of the pitch, roll and yaw cannot be told apart (about 0.006
// degrees from straight up or down) and the roll is folded into the yaw.
constexpr double kPoleCosine = 1e-4;

Vector3 AnyPerpendicular(const Vector3& v) {
    Vector3 axis = Vector3::Cross(v, Vector3::Right());
    if (axis.SqrMagnitude() < 1e-6f) {
        axis = Vector3::Cross(v, Vector3::Up());
    }
    return axis.Normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const double hx = xDegrees * kHalfDegToRad;
    const double hy = yDegrees * kHalfDegToRad;
    const double hz = zDegrees * kHalfDegToRad;
    const QuatD yaw{0.0, std::sin(hy), 0.0, std::cos(hy)};
    const QuatD pitch{std::sin(hx), 0.0, 0.0, std::cos(hx)};
    const QuatD roll{0.0, 0.0, std::sin(hz), std::cos(hz)};
    return ToFloat(Multiply(Multiply(yaw, pitch), roll));
}

Vector3 Quaternion::EulerAngles() const {
    const QuatD q = ToUnitDouble(*this);
    // Entries of the rotation matrix R = Ry * Rx * Rz that the angles are read from.
    const double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    const double m02 = 2.0 * (q.x * q.z + q.w * q.y);
    const double m10 = 2.0 * (q.x * q.y + q.w * q.z);
    const double m11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    const double m12 = 2.0 * (q.y * q.z - q.w * q.x);
    const double m20 = 2.0 * (q.x * q.z - q.w * q.y);
    const double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);

    const double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    const double pitch = std::atan2(-m12, cosPitch);
    double yaw = 0.0;
    double roll = 0.0;
    if (cosPitch > kPoleCosine) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // With roll fixed at 0, R = Ry * Rx and its first column gives the yaw alone.
        yaw = std::atan2(-m20, m00);
    }
    return {WrapDegrees(pitch * kRadToDeg), WrapDegrees(yaw * kRadToDeg),
            WrapDegrees(roll * kRadToDeg)};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, const Vector3& axis) {
    const Vector3 unit = axis.Normalized();
    if (unit.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    const double half = angleDegrees * kHalfDegToRad;
    const auto s = static_cast<float>(std::sin(half));
    return {unit.x * s, unit.y * s, unit.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    QuatD q = ToUnitDouble(*this);
    if (q.w < 0.0) {
        // -q is the same rotation; choosing w >= 0 keeps the angle in [0, 180].
        q = {-q.x, -q.y, -q.z, -q.w};
    }
    const double s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    angleDegrees = static_cast<float>(2.0 * std::atan2(s, q.w) * kRadToDeg);
    if (s < 1e-9) {
        axis = Vector3::Right();
        return;
    }
    axis = Vector3{static_cast<float>(q.x / s), static_cast<float>(q.y / s),
                   static_cast<float>(q.z / s)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    const Vector3 side = Vector3::Cross(up, f);
    if (side.SqrMagnitude() < 1e-12f * Mathf::Max(1.0f, up.SqrMagnitude())) {
        return FromToRotation(Vector3::Forward(), f);
    }
    const Vector3 right = side.Normalized();
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    const float d = Vector3::Dot(a, b);
    if (d < -1.0f + 1e-6f) {
        const Vector3 axis = AnyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // (a x b, 1 + a.b) is the wanted rotation scaled by 2 cos(angle / 2), so
    // normalising it gives the rotation without any trigonometry.
    const Vector3 c = Vector3::Cross(a, b);
    return Normalize(Quaternion{c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
    // Matrix entries m[row][col]; the columns are right, up and forward.
    const double m00 = right.x, m10 = right.y, m20 = right.z;
    const double m01 = up.x, m11 = up.y, m21 = up.z;
    const double m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const double trace = m00 + m11 + m22;
    QuatD q{};
    // Pick the largest of w, x, y, z to divide by, so the square root never sees a
    // small or negative argument.
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return Normalize(ToFloat(q));
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float sqr = Dot(q, q);
    if (!(sqr > 0.0f)) {
        return Identity();
    }
    return {-q.x / sqr, -q.y / sqr, -q.z / sqr, q.w / sqr};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The relative rotation's vector part measures small angles precisely, where an
    // arc cosine of the dot product would drown in rounding noise.
    const QuatD qa = ToUnitDouble(a);
    const QuatD qb = ToUnitDouble(b);
    const QuatD rel = Multiply({-qa.x, -qa.y, -qa.z, qa.w}, qb);
    const double s = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    return static_cast<float>(2.0 * std::atan2(s, std::fabs(rel.w)) * kRadToDeg);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const QuatD qa = ToUnitDouble(a);
    QuatD qb = ToUnitDouble(b);
    double d = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
    if (d < 0.0) {
        qb = {-qb.x, -qb.y, -qb.z, -qb.w};
        d = -d;
    }
    double wa = 1.0 - t;
    double wb = t;
    // Nearly equal rotations: sin(theta) is tiny, a straight blend is exact enough.
    if (d < 0.9999995) {
        const double theta = std::acos(d);
        const double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    const QuatD r{wa * qa.x + wb * qb.x, wa * qa.y + wb * qb.y, wa * qa.z + wb * qb.z,
                  wa * qa.w + wb * qb.w};
    return Normalize(ToFloat(r));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t;
    const float wb = t * sign;
    return Normalize(Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                                wa * a.w + wb * b.w});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return Normalize(to);
    }
    const float t = Mathf::Min(1.0f, Mathf::Max(0.0f, maxDegreesDelta) / angle);
    return SlerpUnclamped(from, to, t);
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float m = std::sqrt(Dot(q, q));
    if (m < 1e-6f) {
        return Identity();
    }
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

std::string Quaternion::ToString() const {
    char buffer[224];
    std::snprintf(buffer, sizeof buffer, "(%.5f, %.5f, %.5f, %.5f)", static_cast<double>(x),
                  static_cast<double>(y), static_cast<double>(z), static_cast<double>(w));
    return buffer;
}

}  // namespace engine
