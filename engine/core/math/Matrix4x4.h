#pragma once

#include <array>
#include <stdexcept>
#include <string>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

namespace engine {

// A 4x4 matrix stored column-major (m[col * 4 + row]) acting on column vectors:
// M * v, and (A * B) * v == A * (B * v). Points are (x, y, z, 1), directions
// (x, y, z, 0).
//
// Projections produce OpenGL-style clip space: the camera looks down -z of view
// space, clip w is the view-space -z, and after the divide x, y and z all lie in
// [-1, 1] (z = -1 on the near plane, +1 on the far plane). The world is left-handed
// with +z forward, so the world-to-view matrix of a camera placed by position and
// rotation flips z after undoing the camera's placement:
//     Matrix4x4::Scale({1, 1, -1}) *
//         Matrix4x4::TRS(position, rotation, Vector3::One()).Inverse()
struct Matrix4x4 {
    std::array<float, 16> m{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    // The identity.
    constexpr Matrix4x4() = default;
    // Builds a matrix from its four columns.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w,
            c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static constexpr Matrix4x4 Identity() { return {}; }
    static constexpr Matrix4x4 Zero() {
        return {Vector4::Zero(), Vector4::Zero(), Vector4::Zero(), Vector4::Zero()};
    }

    // Element at row, col (each 0..3); other indices throw std::out_of_range.
    constexpr float& operator()(int row, int col) { return m[Index(row, col)]; }
    constexpr float operator()(int row, int col) const { return m[Index(row, col)]; }

    // Translate, then rotate, then scale are applied to a point in the reverse order:
    // TRS(t, r, s) * p == t + r * (s scaled p).
    static Matrix4x4 TRS(const Vector3& translation, const Quaternion& rotation,
                         const Vector3& scale);
    static constexpr Matrix4x4 Translate(const Vector3& t) {
        return {{1.0f, 0.0f, 0.0f, 0.0f},
                {0.0f, 1.0f, 0.0f, 0.0f},
                {0.0f, 0.0f, 1.0f, 0.0f},
                {t.x, t.y, t.z, 1.0f}};
    }
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static constexpr Matrix4x4 Scale(const Vector3& s) {
        return {{s.x, 0.0f, 0.0f, 0.0f},
                {0.0f, s.y, 0.0f, 0.0f},
                {0.0f, 0.0f, s.z, 0.0f},
                {0.0f, 0.0f, 0.0f, 1.0f}};
    }
    // Perspective projection: vertical field of view in degrees (0, 180), aspect =
    // width / height > 0, 0 < near < far. Invalid arguments give Identity().
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
    // Orthographic projection of the view-space box [left, right] x [bottom, top] x
    // [-near, -far]. Zero-sized ranges give Identity().
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane,
                           float farPlane);

    // General inverse. A singular matrix, or one so close to singular that the
    // determinant is below 1e-9 of the product of its column lengths, gives Zero().
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;

    // Full transform with the perspective divide; a point mapped to w == 0 is
    // returned undivided.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform: ignores the bottom row (faster, exact for TRS matrices).
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Transforms a direction: upper 3x3 only, no translation.
    Vector3 MultiplyVector(const Vector3& v) const;

    // Columns and rows by index 0..3; other indices throw std::out_of_range.
    Vector4 GetColumn(int index) const;
    void SetColumn(int index, const Vector4& column);
    Vector4 GetRow(int index) const;
    // The translation column.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // The rotation of a TRS matrix, ignoring scale (a negative scale shows up in
    // LossyScale().x); a matrix with no usable axes gives identity.
    Quaternion Rotation() const;
    // Lengths of the three axis columns; x is negative when the axes are mirrored, so
    // TRS(GetPosition(), Rotation(), LossyScale()) rebuilds a TRS matrix.
    Vector3 LossyScale() const;

private:
    static constexpr std::size_t Index(int row, int col) {
        return row >= 0 && row < 4 && col >= 0 && col < 4
                   ? static_cast<std::size_t>(col * 4 + row)
                   : throw std::out_of_range("Matrix4x4 element (" + std::to_string(row) + ", " +
                                             std::to_string(col) + ") is out of range 0..3");
    }
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);

}  // namespace engine
