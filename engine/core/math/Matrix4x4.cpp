/*
 * Builds, combines, applies and takes apart 4x4 transforms held column-major, with element (row,
 * col) at m[col * 4 + row]. Rotate, Perspective and Ortho return four braced groups that are
 * columns, so they read as the transpose of the usual written matrix. Inverse and Determinant
 * share one set of 2x2 minors computed in double. Rotation and LossyScale read back the axis
 * columns that TRS writes. A bad row or column index throws, while unusable projection arguments
 * give the identity and a singular matrix inverts to zero.
 */
#include "engine/core/math/Matrix4x4.h"

#include <cmath>

namespace engine {

namespace {

// Relative size of the determinant below which a matrix counts as singular.
constexpr double kSingularRatio = 1e-9;

// Only builds the exception; the caller throws it. Column -1 reads "Matrix4x4 column -1 is out of
// range 0..3".
std::out_of_range IndexError(const char* what, int index) {
    return std::out_of_range(std::string("Matrix4x4 ") + what + " " + std::to_string(index) +
                             " is out of range 0..3");
}

// The 2x2 minors an inverse and determinant share: s from rows 0-1, c from rows 2-3.
struct Minors {
    double s[6];
    double c[6];
};

// Both arrays list the column pairs in the order 01, 02, 03, 12, 13, 23, and the formulas in
// DeterminantOf and Inverse depend on that order. Entries are widened first because a product of
// two floats is exact in double, which limits the loss when the subtraction cancels.
Minors ComputeMinors(const Matrix4x4& a) {
    auto e = [&a](int row, int col) { return static_cast<double>(a(row, col)); };
    Minors r{};
    r.s[0] = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    r.s[1] = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    r.s[2] = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    r.s[3] = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    r.s[4] = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    r.s[5] = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    r.c[5] = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    r.c[4] = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    r.c[3] = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    r.c[2] = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    r.c[1] = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    r.c[0] = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return r;
}

// Laplace expansion over the top two rows: s[i] is paired with c[5 - i], the minor of the two
// columns it leaves out, with signs + - + + - +.
double DeterminantOf(const Minors& n) {
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
           n.s[5] * n.c[0];
}

// The absolute determinant cannot exceed this product, so their ratio measures how close the
// columns are to dependent, whatever their scale. A uniform 3D scale of 0.001 has determinant
// 1e-9, but the product is 1e-9 too, so the ratio is 1 and Inverse accepts it.
double ColumnLengthProduct(const Matrix4x4& a) {
    double product = 1.0;
    for (int col = 0; col < 4; ++col) {
        double sum = 0.0;
        for (int row = 0; row < 4; ++row) {
            sum += static_cast<double>(a(row, col)) * a(row, col);
        }
        product *= std::sqrt(sum);
    }
    return product;
}

}  // namespace

Matrix4x4 Matrix4x4::TRS(const Vector3& translation, const Quaternion& rotation,
                         const Vector3& scale) {
    Matrix4x4 r = Rotate(rotation);
    for (int row = 0; row < 3; ++row) {
        // Scaling whole columns equals multiplying by a scale matrix on the right, so scale acts
        // along the local axes before the rotation. Column 3 stays out of the loop, which keeps
        // the translation unscaled.
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r.SetColumn(3, Vector4(translation, 1.0f));
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    // The formulas below hold only for a unit quaternion; another length would distort the axes.
    const Quaternion q = rotation.Normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // A 90 degree turn about y has y = w = 0.7071, so yy = wy = 0.5: column 0 becomes (0, 0, -1)
    // and column 2 (1, 0, 0), turning +z to +x.
    return {{1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f},
            {2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f},
            {2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f},
            {0.0f, 0.0f, 0.0f, 1.0f}};
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    // The negated test also rejects NaN, since every comparison with NaN is false.
    if (!(fovDegrees > 0.0f && fovDegrees < 180.0f && aspect > 0.0f && nearPlane > 0.0f &&
          farPlane > nearPlane)) {
        return Identity();
    }
    const float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    // Negative for valid arguments. With near 1 and far 3 it is -2, giving z terms -2 and -3: view
    // z = -1 yields clip z -1 over w 1, and view z = -3 yields 3 over w 3, so depth runs from -1
    // to 1.
    const float depth = nearPlane - farPlane;
    return {{f / aspect, 0.0f, 0.0f, 0.0f},
            {0.0f, f, 0.0f, 0.0f},
            {0.0f, 0.0f, (farPlane + nearPlane) / depth, -1.0f},
            {0.0f, 0.0f, 2.0f * farPlane * nearPlane / depth, 0.0f}};
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float nearPlane,
                           float farPlane) {
    const float width = right - left;
    const float height = top - bottom;
    const float depth = farPlane - nearPlane;
    // Only empty ranges are refused; a reversed range passes and flips its axis.
    if (width == 0.0f || height == 0.0f || depth == 0.0f) {
        return Identity();
    }
    // Each axis is scaled to length 2 and then recentred by column 3. With left 0 and right 10, x
    // is scaled by 0.2 and shifted by -1, so 0 maps to -1 and 10 to 1.
    return {
        {2.0f / width, 0.0f, 0.0f, 0.0f},
        {0.0f, 2.0f / height, 0.0f, 0.0f},
        {0.0f, 0.0f, -2.0f / depth, 0.0f},
        {-(right + left) / width, -(top + bottom) / height, -(farPlane + nearPlane) / depth, 1.0f}};
}

Matrix4x4 Matrix4x4::Inverse() const {
    const Minors n = ComputeMinors(*this);
    const double det = DeterminantOf(n);
    // The finite test is needed because a NaN determinant would pass the comparison. Using <=
    // rather than < catches an all-zero matrix, where both sides are 0.
    if (!std::isfinite(det) || std::fabs(det) <= kSingularRatio * ColumnLengthProduct(*this)) {
        return Zero();
    }
    auto e = [this](int row, int col) { return static_cast<double>((*this)(row, col)); };
    const double* s = n.s;
    const double* c = n.c;
    // Adjugate (transposed cofactors) from the shared minors, divided by det.
    const double b[4][4] = {{e(1, 1) * c[5] - e(1, 2) * c[4] + e(1, 3) * c[3],
                             -e(0, 1) * c[5] + e(0, 2) * c[4] - e(0, 3) * c[3],
                             e(3, 1) * s[5] - e(3, 2) * s[4] + e(3, 3) * s[3],
                             -e(2, 1) * s[5] + e(2, 2) * s[4] - e(2, 3) * s[3]},
                            {-e(1, 0) * c[5] + e(1, 2) * c[2] - e(1, 3) * c[1],
                             e(0, 0) * c[5] - e(0, 2) * c[2] + e(0, 3) * c[1],
                             -e(3, 0) * s[5] + e(3, 2) * s[2] - e(3, 3) * s[1],
                             e(2, 0) * s[5] - e(2, 2) * s[2] + e(2, 3) * s[1]},
                            {e(1, 0) * c[4] - e(1, 1) * c[2] + e(1, 3) * c[0],
                             -e(0, 0) * c[4] + e(0, 1) * c[2] - e(0, 3) * c[0],
                             e(3, 0) * s[4] - e(3, 1) * s[2] + e(3, 3) * s[0],
                             -e(2, 0) * s[4] + e(2, 1) * s[2] - e(2, 3) * s[0]},
                            {-e(1, 0) * c[3] + e(1, 1) * c[1] - e(1, 2) * c[0],
                             e(0, 0) * c[3] - e(0, 1) * c[1] + e(0, 2) * c[0],
                             -e(3, 0) * s[3] + e(3, 1) * s[1] - e(3, 2) * s[0],
                             e(2, 0) * s[3] - e(2, 1) * s[1] + e(2, 2) * s[0]}};
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            result(row, col) = static_cast<float>(b[row][col] / det);
        }
    }
    return result;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            result(row, col) = (*this)(col, row);
        }
    }
    return result;
}

float Matrix4x4::Determinant() const {
    return static_cast<float>(DeterminantOf(ComputeMinors(*this)));
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector4 r = *this * Vector4(p, 1.0f);
    // Only an exact zero skips the divide. Under a Perspective matrix a point behind the camera
    // has negative w, so its x and y come back with flipped signs.
    if (r.w == 0.0f) {
        return r.XYZ();
    }
    return r.XYZ() / r.w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Scale in the matrix carries into the result, so a unit direction may not stay unit length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vector4 Matrix4x4::GetColumn(int index) const {
    // Must run before the cast below, which would turn a negative index into a huge offset that
    // the array's operator[] does not check.
    if (index < 0 || index > 3) {
        throw IndexError("column", index);
    }
    const auto base = static_cast<std::size_t>(index * 4);
    return {m[base], m[base + 1], m[base + 2], m[base + 3]};
}

void Matrix4x4::SetColumn(int index, const Vector4& column) {
    if (index < 0 || index > 3) {
        throw IndexError("column", index);
    }
    const auto base = static_cast<std::size_t>(index * 4);
    m[base] = column.x;
    m[base + 1] = column.y;
    m[base + 2] = column.z;
    m[base + 3] = column.w;
}

Vector4 Matrix4x4::GetRow(int index) const {
    if (index < 0 || index > 3) {
        throw IndexError("row", index);
    }
    const auto i = static_cast<std::size_t>(index);
    // Neighbours in a row lie four floats apart: row 1 reads m[1], m[5], m[9] and m[13].
    return {m[i], m[i + 4], m[i + 8], m[i + 12]};
}

// Column 2 sets the forward direction exactly, while column 1 only settles the roll around it.
Quaternion Matrix4x4::Rotation() const {
    // LookRotation rebuilds an orthonormal frame from forward and up alone, which
    // strips scale and shear and ignores a mirrored x axis.
    return Quaternion::LookRotation(GetColumn(2).XYZ(), GetColumn(1).XYZ());
}

Vector3 Matrix4x4::LossyScale() const {
    const Vector3 x = GetColumn(0).XYZ();
    const Vector3 y = GetColumn(1).XYZ();
    const Vector3 z = GetColumn(2).XYZ();
    // The triple product is the determinant of the upper 3x3, negative when an odd number of axes
    // are flipped. The sign always goes to x: a scale of (2, -3, 4) reads back as (-2, 3, 4), and
    // Rotation supplies the matching half turn about z.
    const float mirrored = Vector3::Dot(Vector3::Cross(x, y), z) < 0.0f ? -1.0f : 1.0f;
    return {x.Magnitude() * mirrored, y.Magnitude(), z.Magnitude()};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 result = Matrix4x4::Zero();
    for (std::size_t col = 0; col < 4; ++col) {
        for (std::size_t row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (std::size_t k = 0; k < 4; ++k) {
                // Column col of the result is a applied to column col of b, so b's transform acts
                // first.
                sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            }
            result.m[col * 4 + row] = sum;
        }
    }
    return result;
}

// The translation column is weighted by v.w, so w = 1 moves a point and w = 0 leaves a direction
// unmoved. The resulting w is returned undivided, and MultiplyPoint relies on that.
Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    const auto& m = a.m;
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

}  // namespace engine
