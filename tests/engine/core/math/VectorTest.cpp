/*
 * Pins down the numeric behaviour of the three vector types: tolerances, handedness, zero-length
 * input, clamping, text and indexing. Several tests walk a local table of cases and use
 * SCOPED_TRACE to name the row that failed. EXPECT_EQ on vectors goes through their own
 * operator==, which the equality test shows to be tolerant, so elsewhere it accepts differences of
 * up to about 1e-5. test::Near is used where a test wants to state its own tolerance. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "MathTestSupport.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

namespace engine {
namespace {

// The cutoff applies to the length: the row with three components of 5e-6 has length 8.7e-6 and
// still gives zero, while 2e-5 already gives a full unit vector. The limit therefore lies between
// those two lengths.
TEST(MathVector, NormalisingANearZeroVectorGivesZero) {
    struct Case {
        Vector3 input;
        Vector3 expected;
    };
    // In the last row the length is sqrt(9 + 16) = 5, so (3, 0, 4) becomes (0.6, 0, 0.8).
    const Case cases[] = {
        {Vector3::Zero(), Vector3::Zero()},       {{1e-6f, 0.0f, 0.0f}, Vector3::Zero()},
        {{5e-6f, 5e-6f, 5e-6f}, Vector3::Zero()}, {{2e-5f, 0.0f, 0.0f}, Vector3::Right()},
        {{0.0f, -3.0f, 0.0f}, Vector3::Down()},   {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        EXPECT_TRUE(test::Near(c.input.Normalized(), c.expected, 1e-6f));
        // Normalize changes its object, so it works on a copy and must agree with Normalized for
        // the same row.
        Vector3 inPlace = c.input;
        inPlace.Normalize();
        EXPECT_TRUE(test::Near(inPlace, c.expected, 1e-6f));
    }
    // Tolerant equality would also accept the tiny input itself here. What the check rules out is
    // a result blown up to unit length.
    EXPECT_EQ(Vector2(1e-6f, 0.0f).Normalized(), Vector2::Zero());
    EXPECT_EQ(Vector2(0.0f, 2.0f).Normalized(), Vector2::Up());
    EXPECT_EQ(Vector4(0.0f, 0.0f, 0.0f, 1e-6f).Normalized(), Vector4::Zero());
}

// Equality is judged on distance, so it is not transitive: points at 0, 9e-6 and 1.8e-5 on one
// axis are equal pairwise to their neighbour, but the outer two differ. Do not use it where exact
// identity matters, such as for lookup keys.
TEST(MathVector, EqualityHasAToleranceOfOneHundredThousandth) {
    struct Case {
        // An offset of 6e-6 on all three axes passes a per-component limit of 1e-5, yet its length
        // is about 1.04e-5, so the vectors count as different.
        Vector3 offset;
        bool equal;
    };
    // The squared distance must stay below 1e-10, i.e. the distance below 1e-5.
    const Case cases[] = {{{0.0f, 0.0f, 0.0f}, true},     {{9e-6f, 0.0f, 0.0f}, true},
                          {{0.0f, 0.0f, -9e-6f}, true},   {{6e-6f, 6e-6f, 6e-6f}, false},
                          {{1.1e-5f, 0.0f, 0.0f}, false}, {{0.0f, 1e-3f, 0.0f}, false}};
    // Near 3 neighbouring floats are about 2.4e-7 apart, so offsets of 9e-6 and 1.1e-5 survive the
    // addition and stay on their own side of the limit.
    const Vector3 base{1.0f, 2.0f, 3.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.offset));
        EXPECT_EQ(base == base + c.offset, c.equal);
        // Both operators are checked so that != stays the exact opposite of ==, also close to the
        // limit.
        EXPECT_EQ(base != base + c.offset, !c.equal);
    }
    EXPECT_TRUE(Vector2(0.5f, 0.5f) == Vector2(0.5f, 0.5f + 9e-6f));
    EXPECT_FALSE(Vector2(0.5f, 0.5f) == Vector2(0.5f, 0.5f + 1.1e-5f));
    EXPECT_FALSE(Vector4(0, 0, 0, 0) == Vector4(0, 0, 0, 1.1e-5f));
}

TEST(MathVector, CrossAndAnglesFollowTheLeftHandedFrame) {
    // The three products run round the axes in cyclic order; swapping the two arguments of any of
    // them would flip the sign of the result.
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());

    struct Case {
        Vector3 from;
        Vector3 to;
        Vector3 axis;
        float unsignedAngle;
        // Positive when Cross(from, to) points along the axis. Forward to Right has the cross
        // product Up, so it is +90 about Up and -90 about Down.
        float signedAngle;
    };
    // The last three rows are edge cases. Opposite vectors have a zero cross product, which gives
    // no sign, and the answer is +180. Parallel vectors of lengths 5 and 0.1 give 0, so length
    // plays no part. A zero vector has no direction and gives 0 instead of NaN.
    const Case cases[] = {{Vector3::Forward(), Vector3::Right(), Vector3::Up(), 90.0f, 90.0f},
                          {Vector3::Forward(), Vector3::Left(), Vector3::Up(), 90.0f, -90.0f},
                          {Vector3::Forward(), Vector3::Right(), Vector3::Down(), 90.0f, -90.0f},
                          {Vector3::Forward(), Vector3::Up(), Vector3::Right(), 90.0f, -90.0f},
                          {Vector3::Forward(), {1.0f, 0.0f, 1.0f}, Vector3::Up(), 45.0f, 45.0f},
                          {Vector3::Forward(), Vector3::Back(), Vector3::Up(), 180.0f, 180.0f},
                          {{0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.1f}, Vector3::Up(), 0.0f, 0.0f},
                          {Vector3::Zero(), Vector3::Right(), Vector3::Up(), 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.from) + " -> " + ::testing::PrintToString(c.to));
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.unsignedAngle, 1e-3f);
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f);
    }
    // In 2D there is no axis to pass: turning from +x to +y is positive, and swapping the
    // arguments negates the angle.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::Zero(), Vector2::Up()), 0.0f);
}

TEST(MathVector, ProjectionAndReflection) {
    const Vector3 v{3.0f, 4.0f, 5.0f};
    // The target need not be a unit vector: the dot product is 40 and the squared length 100, so
    // the factor 0.4 turns (0, 10, 0) into (0, 4, 0).
    EXPECT_EQ(Vector3::Project(v, {0.0f, 10.0f, 0.0f}), Vector3(0.0f, 4.0f, 0.0f));
    // Projecting on a zero vector would divide by a squared length of zero; the answer is zero
    // instead.
    EXPECT_EQ(Vector3::Project(v, Vector3::Zero()), Vector3::Zero());
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::Up()), Vector3(3.0f, 0.0f, 5.0f));
    // The part along the normal changes sign and the rest stays: the dot product is -1, and (1,
    // -1, 0) + 2 * (0, 1, 0) = (1, 1, 0).
    EXPECT_EQ(Vector3::Reflect({1.0f, -1.0f, 0.0f}, Vector3::Up()), Vector3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(Vector2::Reflect({1.0f, -2.0f}, Vector2::Up()), Vector2(1.0f, 2.0f));
    EXPECT_EQ(Vector3::Scale(v, {2.0f, 0.0f, -1.0f}), Vector3(6.0f, 0.0f, -5.0f));
    // Min and Max work per component, so a result can mix both inputs and need not equal either.
    EXPECT_EQ(Vector3::Min(v, {4.0f, 1.0f, 5.0f}), Vector3(3.0f, 1.0f, 5.0f));
    EXPECT_EQ(Vector3::Max(v, {4.0f, 1.0f, 5.0f}), Vector3(4.0f, 4.0f, 5.0f));
}

TEST(MathVector, StepsAndClampsNeverOvershoot) {
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), {10.0f, 0.0f, 0.0f}, 3.0f),
              Vector3(3.0f, 0.0f, 0.0f));
    // Only 1 unit is left but the step allows 3, so the result lands on the target and does not
    // pass it.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), {1.0f, 0.0f, 0.0f}, 3.0f),
              Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Vector2::MoveTowards(Vector2::Zero(), {0.0f, -4.0f}, 1.0f), Vector2(0.0f, -1.0f));
    EXPECT_EQ(Vector3::ClampMagnitude({0.0f, 0.0f, 10.0f}, 2.0f), Vector3(0.0f, 0.0f, 2.0f));
    // Clamping only shortens: a length of 1 under a limit of 2 is left as it is.
    EXPECT_EQ(Vector3::ClampMagnitude({0.0f, 0.0f, 1.0f}, 2.0f), Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Vector2::ClampMagnitude({3.0f, 4.0f}, 1.0f), Vector2(0.6f, 0.8f));
    // Lerp limits t to 1 and stops at the end point, while LerpUnclamped runs on past it to twice
    // the vector.
    EXPECT_EQ(Vector3::Lerp(Vector3::Zero(), Vector3::One(), 2.0f), Vector3::One());
    EXPECT_EQ(Vector3::LerpUnclamped(Vector3::Zero(), Vector3::One(), 2.0f), Vector3::One() * 2.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance({1.0f, 2.0f, 3.0f}, {1.0f, 5.0f, 7.0f}), 5.0f);
}

TEST(MathVector, SlerpTurnsDirectionAndBlendsLength) {
    struct Case {
        Vector3 a;
        Vector3 b;
        float t;
        Vector3 expected;
    };
    // Sine and cosine of 45 degrees, the components halfway through a 90 degree turn.
    const float h = std::sqrt(0.5f);
    // Direction and length are blended apart: halfway from length 1 to length 3 the length is 2,
    // hence h * 2. A t of 7 acts as 1. From zero there is no direction to turn from, so half of a
    // vector of length 2 gives length 1.
    const Case cases[] = {{Vector3::Forward(), Vector3::Right(), 0.0f, Vector3::Forward()},
                          {Vector3::Forward(), Vector3::Right(), 1.0f, Vector3::Right()},
                          {Vector3::Forward(), Vector3::Right(), 0.5f, {h, 0.0f, h}},
                          {Vector3::Forward(), Vector3::Right() * 3.0f, 0.5f, {h * 2, 0, h * 2}},
                          {Vector3::Forward(), Vector3::Right(), 7.0f, Vector3::Right()},
                          {Vector3::Zero(), Vector3::Right() * 2.0f, 0.5f, Vector3::Right()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(test::Near(Vector3::Slerp(c.a, c.b, c.t), c.expected, 1e-5f));
    }
    // Opposite directions still turn through a perpendicular, keeping the length.
    const Vector3 middle = Vector3::Slerp(Vector3::Forward(), Vector3::Back(), 0.5f);
    // Many perpendiculars lie halfway between opposite directions, so only the length and the
    // right angle are checked, not which one is chosen.
    EXPECT_NEAR(middle.Magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(middle, Vector3::Forward()), 0.0f, 1e-5f);
}

TEST(MathVector, RotateTowardsLimitsTurnAndLengthChange) {
    // 30 degrees of a 90 degree turn, and the length grows by at most 0.5.
    const Vector3 step =
        Vector3::RotateTowards(Vector3::Forward(), Vector3::Right() * 3.0f, 30.0f, 0.5f);
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), step), 30.0f, 1e-3f);
    // The unsigned angle would also accept 30 degrees the wrong way; the sign about Up shows that
    // the turn went towards Right.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), step, Vector3::Up()), 30.0f, 1e-3f);
    EXPECT_NEAR(step.Magnitude(), 1.5f, 1e-5f);
    // Enough allowance reaches the target exactly.
    EXPECT_EQ(Vector3::RotateTowards(Vector3::Forward(), Vector3::Right() * 3.0f, 120.0f, 5.0f),
              Vector3::Right() * 3.0f);
    // A negative allowance does not turn away.
    EXPECT_EQ(Vector3::RotateTowards(Vector3::Forward(), Vector3::Right(), -10.0f, 0.0f),
              Vector3::Forward());
}

TEST(MathVector, RotateTowardsFromOrToZeroMovesStraightWithoutNaN) {
    // A look direction that starts at zero, or a target that collapses to zero, has no angle
    // to turn through: only the length changes, by at most the allowance.
    struct Case {
        Vector3 from;
        Vector3 to;
        float maxLengthChange;
        Vector3 expected;
    };
    // In the third row the length drops from 1 by 0.4 to 0.6. The 1e-7 start is too short to have
    // a direction, so it behaves like zero and reaches Back instead of turning by 10 degrees.
    const Case cases[] = {{Vector3::Zero(), Vector3::Forward(), 1.0f, Vector3::Forward()},
                          {Vector3::Zero(), Vector3::Right() * 3.0f, 1.0f, Vector3::Right()},
                          {Vector3::Forward(), Vector3::Zero(), 0.4f, {0.0f, 0.0f, 0.6f}},
                          {{1e-7f, 0.0f, 0.0f}, Vector3::Back(), 1.0f, Vector3::Back()},
                          {Vector3::Zero(), Vector3::Zero(), 1.0f, Vector3::Zero()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.from) + " -> " + ::testing::PrintToString(c.to));
        const Vector3 step = Vector3::RotateTowards(c.from, c.to, 10.0f, c.maxLengthChange);
        // Checked apart from the position, so a NaN is reported as such and not just as a
        // mismatch.
        EXPECT_TRUE(step.IsFinite());
        EXPECT_TRUE(test::Near(step, c.expected, 1e-5f));
    }
}

TEST(MathVector, TextAndComponentAccess) {
    EXPECT_EQ(Vector3(1.0f, 2.0f, 3.0f).ToString(), "(1.00, 2.00, 3.00)");
    // -0.125 is exact in binary and therefore a true tie at two decimals, which goes to the even
    // digit: -0.12, not -0.13.
    EXPECT_EQ(Vector3(-0.125f, 10.5f, 0.004f).ToString(), "(-0.12, 10.50, 0.00)");
    EXPECT_EQ(Vector2(1.0f, -2.5f).ToString(), "(1.00, -2.50)");
    EXPECT_EQ(Vector4(1.0f, 2.0f, 3.0f, 4.0f).ToString(), "(1.00, 2.00, 3.00, 4.00)");

    Vector3 v{1.0f, 2.0f, 3.0f};
    // Writing through the index changes the vector itself, so the sum below is 1 + 2 + 7 = 10.
    v[2] = 7.0f;
    EXPECT_FLOAT_EQ(v[0] + v[1] + v[2], 10.0f);
    EXPECT_THROW((void)v[3], std::out_of_range);
    // A negative index must throw too, and not read in front of the first component.
    EXPECT_THROW((void)v[-1], std::out_of_range);
    const Vector2 w{1.0f, 2.0f};
    EXPECT_FLOAT_EQ(w[1], 2.0f);
    EXPECT_THROW((void)w[2], std::out_of_range);
    EXPECT_THROW((void)Vector4()[4], std::out_of_range);

    // Widening fills z with 0 and narrowing drops it.
    EXPECT_EQ(Vector3(Vector2(1.0f, 2.0f)), Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(Vector2(Vector3(1.0f, 2.0f, 3.0f)), Vector2(1.0f, 2.0f));
    EXPECT_EQ(Vector4(Vector3(1.0f, 2.0f, 3.0f), 1.0f).XYZ(), Vector3(1.0f, 2.0f, 3.0f));
}

TEST(MathVector, ArithmeticOperators) {
    // Traced through the four steps: (2, 3, 4), then (2, 3, 2), then (4, 6, 4), then (1, 1.5, 1).
    Vector3 v{1.0f, 2.0f, 3.0f};
    v += {1.0f, 1.0f, 1.0f};
    v -= {0.0f, 0.0f, 2.0f};
    v *= 2.0f;
    v /= 4.0f;
    EXPECT_EQ(v, Vector3(1.0f, 1.5f, 1.0f));
    EXPECT_EQ(-v, Vector3(-1.0f, -1.5f, -1.0f));
    EXPECT_EQ(2.0f * v - v, v);
    EXPECT_EQ(Vector2(1.0f, 2.0f) * 3.0f + Vector2(1.0f, 1.0f), Vector2(4.0f, 7.0f));
    EXPECT_FLOAT_EQ(Vector4::Dot({1, 2, 3, 4}, {4, 3, 2, 1}), 20.0f);
}

}  // namespace
}  // namespace engine
