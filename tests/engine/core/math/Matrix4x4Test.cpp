/*
 * Checks how Matrix4x4 builds, multiplies, decomposes and inverts transforms, and how its
 * projections map view space to clip space. Matrix results are compared with independent sources:
 * quaternion arithmetic for TRS, hand-worked corner points for projections, and the identity for
 * inverses. The table of placements is constant and is shared by the composition, decomposition
 * and inverse tests. Tolerances grow with the size of the numbers involved, because a far
 * translation leaves fewer digits for the fraction.
 */
#include "engine/core/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "MathTestSupport.h"

namespace engine {
namespace {

using test::Near;

// Inputs for one TRS matrix, with the Euler angles in degrees.
struct Placement {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// The rows go from the identity to awkward input: a pitch of 90 where yaw and roll blur, a
// mirroring scale and a far position with very uneven scale. The mirror is on x because a matrix
// does not record which axis was negated, and the decomposition test expects the sign back on x.
const Placement kPlacements[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},        {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-4, 0.5f, 9}, {30, 45, 60}, {2, 2, 2}}, {{0, 0, 0}, {-80, 10, 170}, {0.5f, 3, 1.5f}},
    {{7, -7, 7}, {90, 30, 0}, {-1, 1, 1}},    {{1e4f, 0, -2e4f}, {15, 250, -5}, {1, 0.01f, 4}}};

TEST(MathMatrix, TrsAgreesWithQuaternionRotation) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.3f, -2, 5}, {-1, 4, -0.5f}};
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.euler.ToString());
        const Quaternion q = Quaternion::Euler(p.euler);
        const Matrix4x4 trs = Matrix4x4::TRS(p.position, q, p.scale);
        // For the last placement the position is about 22361 long, which allows an error near
        // 0.22; at the origin the allowance is 1e-5.
        const float tolerance = 1e-5f * (1.0f + p.position.Magnitude());
        for (const Vector3& v : points) {
            // The scale is applied first, along the object's own axes, then the rotation and then
            // the translation. Swapping the first two would give another result for uneven scales.
            const Vector3 expected = p.position + q * Vector3::Scale(p.scale, v);
            EXPECT_TRUE(Near(trs.MultiplyPoint(v), expected, tolerance));
            EXPECT_TRUE(Near(trs.MultiplyPoint3x4(v), expected, tolerance));
            // Directions ignore the translation, so the tolerance need not grow with the position.
            EXPECT_TRUE(Near(trs.MultiplyVector(v), q * Vector3::Scale(p.scale, v), 1e-5f));
            EXPECT_TRUE(Near(Matrix4x4::Rotate(q).MultiplyVector(v), q * v, 1e-5f));
        }
        // Composition order: T * R * S.
        const Matrix4x4 composed =
            Matrix4x4::Translate(p.position) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(p.scale);
        EXPECT_TRUE(Near(composed, trs, tolerance));
        // A rotation has determinant 1 and a translation adds nothing, leaving the product of the
        // scales: 0.5 * 3 * 1.5 = 2.25, or -1 for the mirrored row. The tolerance is relative
        // because the last row gives just 0.04.
        EXPECT_NEAR(trs.Determinant(), p.scale.x * p.scale.y * p.scale.z,
                    1e-4f * std::fabs(p.scale.x * p.scale.y * p.scale.z));
    }
}

TEST(MathMatrix, DecomposesTrsBackIntoItsParts) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.euler.ToString());
        const Quaternion q = Quaternion::Euler(p.euler);
        const Matrix4x4 trs = Matrix4x4::TRS(p.position, q, p.scale);
        EXPECT_EQ(trs.GetPosition(), p.position);
        // Quaternion equality ignores the overall sign, so either of the two quaternions for this
        // rotation is accepted.
        EXPECT_EQ(trs.Rotation(), q);
        EXPECT_TRUE(Near(trs.LossyScale(), p.scale, 1e-5f));
        EXPECT_TRUE(
            Near(Matrix4x4::TRS(trs.GetPosition(), trs.Rotation(), trs.LossyScale()), trs, 1e-4f));
    }
}

// a * b == identity up to float rounding: each element of a float product may be off
// by a few ulps of the sum of its terms' magnitudes, which is large for far translations.
::testing::AssertionResult ProductIsIdentity(const Matrix4x4& a, const Matrix4x4& b) {
    const Matrix4x4 product = a * b;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float magnitude = 0.0f;
            for (int k = 0; k < 4; ++k) {
                magnitude += std::fabs(a(row, k) * b(k, col));
            }
            const float expected = row == col ? 1.0f : 0.0f;
            const float error = std::fabs(product(row, col) - expected);
            // Two terms of 2e4 that cancel to zero have a magnitude sum of 4e4 and are allowed an
            // error of 0.04, while an element built from terms near 1 must be within a few
            // millionths.
            if (error > 1e-6f * (1.0f + magnitude)) {
                return ::testing::AssertionFailure()
                       << "element (" << row << ", " << col << ") is off by " << error << " in "
                       << ::testing::PrintToString(product);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(MathMatrix, InverseTimesMatrixIsIdentity) {
    Matrix4x4 general;
    const float values[16] = {2, -1, 0, 3, 0.5f, 4, 1, -2, 1, 0, 3, 0.25f, -1, 2, 0.5f, 1};
    // The array is stored by columns, so these values read down each column: the -1 in second
    // place is row 1, column 0.
    for (std::size_t i = 0; i < 16; ++i) {
        general.m[i] = values[i];
    }
    // The tiny uniform scale has a determinant of only 1e-9 yet is perfectly invertible. It would
    // fail if Inverse judged singularity by a fixed, larger cut-off.
    std::vector<Matrix4x4> matrices = {Matrix4x4::Identity(), general,
                                       Matrix4x4::Perspective(60.0f, 1.5f, 0.1f, 500.0f),
                                       Matrix4x4::Ortho(-3.0f, 5.0f, -2.0f, 2.0f, 0.5f, 50.0f),
                                       Matrix4x4::Scale({1e-3f, 1e-3f, 1e-3f})};
    for (const Placement& p : kPlacements) {
        matrices.push_back(Matrix4x4::TRS(p.position, Quaternion::Euler(p.euler), p.scale));
    }
    for (std::size_t i = 0; i < matrices.size(); ++i) {
        SCOPED_TRACE(i);
        const Matrix4x4& m = matrices[i];
        const Matrix4x4 inverse = m.Inverse();
        // Both orders are checked, since matrix products do not commute and rounding differs
        // between them.
        EXPECT_TRUE(ProductIsIdentity(inverse, m));
        EXPECT_TRUE(ProductIsIdentity(m, inverse));
        EXPECT_NEAR(inverse.Determinant() * m.Determinant(), 1.0f, 1e-3f);
    }
}

TEST(MathMatrix, SingularMatricesInvertToZero) {
    Matrix4x4 repeatedRow;
    // The second row is twice the first, so the determinant is zero although no row or column is
    // empty.
    const float rows[4][4] = {{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 0}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            repeatedRow(r, c) = rows[r][c];
        }
    }
    const Matrix4x4 singular[] = {
        Matrix4x4::Zero(), Matrix4x4::Scale({1.0f, 0.0f, 1.0f}),
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(20, 30, 40), {2.0f, 2.0f, 0.0f}), repeatedRow};
    for (const Matrix4x4& m : singular) {
        SCOPED_TRACE(::testing::PrintToString(m));
        EXPECT_FLOAT_EQ(m.Determinant(), 0.0f);
        // The zero tolerance demands a clean zero matrix, with no huge or infinite elements left
        // from dividing by the determinant.
        EXPECT_TRUE(Near(m.Inverse(), Matrix4x4::Zero(), 0.0f));
    }
}

TEST(MathMatrix, PerspectiveMapsTheFrustumOntoTheClipCube) {
    const float fov = 60.0f;
    const float aspect = 16.0f / 9.0f;
    const float nearPlane = 0.3f;
    const float farPlane = 1000.0f;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, nearPlane, farPlane);
    // Half the view height per unit of distance, tan(30 degrees), about 0.577. At the near plane
    // the top edge is therefore at 0.3 * 0.577 = 0.173, and the side edge is that times the
    // aspect.
    const float slope = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    struct Case {
        Vector3 view;
        Vector3 ndc;
    };
    // The camera looks down -z, and depth runs from -1 at the near plane to 1 at the far plane.
    const Case cases[] = {{{0, 0, -nearPlane}, {0, 0, -1}},
                          {{0, 0, -farPlane}, {0, 0, 1}},
                          {{0, nearPlane * slope, -nearPlane}, {0, 1, -1}},
                          {{-farPlane * slope * aspect, -farPlane * slope, -farPlane}, {-1, -1, 1}},
                          {{nearPlane * slope * aspect, 0, -nearPlane}, {1, 0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view.ToString());
        EXPECT_TRUE(Near(p.MultiplyPoint(c.view), c.ndc, 1e-4f));
        // Clip w is the view-space distance in front of the camera.
        EXPECT_NEAR((p * Vector4(c.view, 1.0f)).w, -c.view.z, 1e-3f);
    }
    // A zero field of view, equal planes or a zero aspect would each cause a division by zero; the
    // identity is returned instead.
    EXPECT_TRUE(Near(Matrix4x4::Perspective(0.0f, aspect, 1.0f, 10.0f), Matrix4x4::Identity(), 0));
    EXPECT_TRUE(Near(Matrix4x4::Perspective(fov, aspect, 5.0f, 5.0f), Matrix4x4::Identity(), 0));
    EXPECT_TRUE(Near(Matrix4x4::Perspective(fov, 0.0f, 1.0f, 10.0f), Matrix4x4::Identity(), 0));
}

TEST(MathMatrix, OrthoMapsTheBoxOntoTheClipCube) {
    // The box is off centre in y: its middle is (-2 + 3) / 2 = 0.5, which must land on 0. This
    // exercises the offset terms as well as the scales.
    const Matrix4x4 o = Matrix4x4::Ortho(-4.0f, 4.0f, -2.0f, 3.0f, 0.1f, 100.0f);
    struct Case {
        Vector3 view;
        Vector3 ndc;
    };
    const Case cases[] = {{{0, 0.5f, -0.1f}, {0, 0, -1}},
                          {{0, 0.5f, -100}, {0, 0, 1}},
                          {{-4, -2, -0.1f}, {-1, -1, -1}},
                          {{4, 3, -100}, {1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view.ToString());
        EXPECT_TRUE(Near(o.MultiplyPoint(c.view), c.ndc, 1e-5f));
    }
    EXPECT_TRUE(Near(Matrix4x4::Ortho(1, 1, 0, 1, 0, 1), Matrix4x4::Identity(), 0));
}

// The inverse placement takes world points into the camera's own frame, where forward is +z. The z
// flip must come after it, so it stands on the left, because view space looks down -z.
TEST(MathMatrix, WorldToViewMatrixFromAnInvertedCameraPlacement) {
    // A camera at the origin turned to face +x sees a point on +x straight ahead.
    const Matrix4x4 view =
        Matrix4x4::Scale({1, 1, -1}) *
        Matrix4x4::TRS(Vector3::Zero(), Quaternion::Euler(0, 90, 0), Vector3::One()).Inverse();
    EXPECT_TRUE(Near(view.MultiplyPoint({5, 0, 0}), {0, 0, -5}, 1e-5f));
    // A point on the camera's right lands on +x of view space.
    EXPECT_TRUE(Near(view.MultiplyPoint({0, 0, -2}), {2, 0, 0}, 1e-5f));
    // The view matrix acts first. With planes at 1 and 5, world x = 5 reaches depth 1 and x = 1
    // reaches depth -1.
    const Matrix4x4 clip = Matrix4x4::Perspective(90.0f, 1.0f, 1.0f, 5.0f) * view;
    EXPECT_TRUE(Near(clip.MultiplyPoint({5, 0, 0}), {0, 0, 1}, 1e-5f));
    EXPECT_TRUE(Near(clip.MultiplyPoint({1, 0, 0}), {0, 0, -1}, 1e-5f));
}

TEST(MathMatrix, ElementsRowsAndColumns) {
    Matrix4x4 m = Matrix4x4::Zero();
    m(1, 2) = 5.0f;
    // Row 1, column 2 is element 2 * 4 + 1 = 9 of the column-ordered array.
    EXPECT_FLOAT_EQ(m.m[2 * 4 + 1], 5.0f);
    EXPECT_EQ(m.GetColumn(2), Vector4(0, 5, 0, 0));
    EXPECT_EQ(m.GetRow(1), Vector4(0, 0, 5, 0));
    EXPECT_FLOAT_EQ(m.Transpose()(2, 1), 5.0f);
    m.SetColumn(3, {1, 2, 3, 1});
    EXPECT_EQ(m.GetPosition(), Vector3(1, 2, 3));
    EXPECT_TRUE(Near(m.Transpose().Transpose(), m, 0.0f));
    // Without a check on the row, (4, 0) would compute index 4, a valid slot that belongs to row 0
    // of column 1, so the mistake would go unnoticed.
    EXPECT_THROW((void)m(4, 0), std::out_of_range);
    EXPECT_THROW((void)m(0, -1), std::out_of_range);
    EXPECT_THROW((void)m.GetColumn(4), std::out_of_range);
    EXPECT_THROW(m.SetColumn(-1, Vector4()), std::out_of_range);
    EXPECT_THROW((void)m.GetRow(9), std::out_of_range);
    // A point sent to w == 0 comes back undivided rather than as infinities.
    EXPECT_TRUE(Near(Matrix4x4::Zero().MultiplyPoint({1, 2, 3}), Vector3::Zero(), 0.0f));
}

TEST(MathMatrix, ProductsAssociateWithVectors) {
    const Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 3});
    const Matrix4x4 b = Matrix4x4::Perspective(70.0f, 1.2f, 0.5f, 40.0f);
    const Vector4 v{0.5f, -1.0f, -3.0f, 1.0f};
    // Merging the matrices first must equal applying a and then b to the vector. w is compared as
    // well, since a perspective matrix changes it.
    const Vector4 left = (b * a) * v;
    const Vector4 right = b * (a * v);
    EXPECT_TRUE(Near(left.XYZ(), right.XYZ(), 1e-4f));
    EXPECT_NEAR(left.w, right.w, 1e-4f);
    EXPECT_TRUE(Near(a * Matrix4x4::Identity(), a, 0.0f));
}

}  // namespace
}  // namespace engine
