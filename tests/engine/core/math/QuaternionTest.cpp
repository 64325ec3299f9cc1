/*
 * Fixes the rotation conventions of Quaternion: degrees, the turning direction about each axis,
 * the yaw-pitch-roll order and the range of angles read back. Most rotation comparisons go through
 * operator==, which treats q and -q as equal and tolerates tiny differences. Where a wrong
 * convention could cancel out in a round trip, rotated vectors are compared with known directions
 * instead. Degenerate input, such as zero directions, axes or quaternions, is expected to give the
 * identity.
 */
#include "engine/core/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "MathTestSupport.h"
#include "engine/core/math/Random.h"

namespace engine {
namespace {

using test::Near;
using test::SameAngle;

// One set of angles and its canonical read-back, in degrees as (pitch, yaw, roll).
struct EulerCase {
    Vector3 input;
    // Expected read-back, each in [0, 360).
    Vector3 expected;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter in failure messages. It must stay in the same namespace as EulerCase.
void PrintTo(const EulerCase& c, std::ostream* os) {
    *os << c.input.ToString() << " reads back " << c.expected.ToString();
}

class MathQuaternionEuler : public ::testing::TestWithParam<EulerCase> {};

TEST_P(MathQuaternionEuler, ReadsBackTheSameRotationInRange) {
    const EulerCase& c = GetParam();
    const Quaternion q = Quaternion::Euler(c.input);
    const Vector3 angles = q.EulerAngles();
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        EXPECT_GE(angles[axis], 0.0f);
        // The upper bound is strict. Adding 360 to a tiny negative angle such as -1e-6 rounds to
        // exactly 360 in float, so wrapping has to turn that into 0.
        EXPECT_LT(angles[axis], 360.0f);
        // Compared as angles, so a read-back just below 360 still matches an expected 0.
        EXPECT_TRUE(SameAngle(angles[axis], c.expected[axis], 2e-3f));
    }
    // Rebuilding the quaternion tests the three angles together, which the per-axis checks do not
    // do.
    EXPECT_EQ(Quaternion::Euler(angles), q);
    // The read-back angles describe the same rotation of an arbitrary vector.
    const Vector3 probe{0.3f, -0.5f, 0.8f};
    EXPECT_TRUE(Near(Quaternion::Euler(angles) * probe, q * probe, 1e-4f));
}

// Pitch 120 becomes 180 - 120 = 60 with yaw and roll each turned by 180. At pitch 90 yaw and roll
// turn about the same line, so only their difference counts: 30 - 20 = 10, with roll set to 0. At
// pitch -90 it is their sum: 30 + 20 = 50.
INSTANTIATE_TEST_SUITE_P(
    Angles, MathQuaternionEuler,
    ::testing::Values(
        EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
        EulerCase{{45, 0, 0}, {45, 0, 0}}, EulerCase{{0, 90, 0}, {0, 90, 0}},
        EulerCase{{0, 0, 270}, {0, 0, 270}}, EulerCase{{300, 200, 100}, {300, 200, 100}},
        EulerCase{{89, 45, 10}, {89, 45, 10}}, EulerCase{{271, 5, 350}, {271, 5, 350}},
        // Negative and over-range inputs read back wrapped.
        EulerCase{{-30, -90, -45}, {330, 270, 315}}, EulerCase{{10, 400, 720}, {10, 40, 0}},
        EulerCase{{-360, 725, -1}, {0, 5, 359}},
        // Pitch beyond 90 reads back as the equivalent with yaw and roll flipped.
        EulerCase{{120, 0, 0}, {60, 180, 180}}, EulerCase{{180, 0, 0}, {0, 180, 180}},
        // Gimbal poles: the roll folds into the yaw.
        EulerCase{{90, 0, 0}, {90, 0, 0}}, EulerCase{{90, 30, 0}, {90, 30, 0}},
        EulerCase{{90, 30, 20}, {90, 10, 0}}, EulerCase{{-90, 30, 20}, {270, 50, 0}},
        EulerCase{{270, 0, 45}, {270, 45, 0}}, EulerCase{{450, 10, 0}, {90, 10, 0}}));

TEST(MathQuaternion, ArbitraryAndNearPoleRotationsRoundTrip) {
    // The fixed seed makes a failing rotation reproducible.
    Random random(7);
    for (int i = 0; i < 2000; ++i) {
        // Every fourth rotation sits within a hair of a pole, where yaw and roll blur.
        const Quaternion q =
            i % 4 == 0 ? Quaternion::Euler(
                             random.Range(0, 2) == 0 ? 90.0f : -90.0f + random.Range(-1e-3f, 1e-3f),
                             random.Range(-180.0f, 180.0f), random.Range(-180.0f, 180.0f))
                       : random.RotationUniform();
        const Vector3 angles = q.EulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_GE(angles[axis], 0.0f);
            ASSERT_LT(angles[axis], 360.0f);
        }
        // The rotation is compared, not the angles, because near a pole quite different yaw and
        // roll pairs describe almost the same rotation. The angles are printed because equality
        // alone would not show which branch of the read-back went wrong.
        ASSERT_EQ(Quaternion::Euler(angles), q) << "read back " << angles.ToString();
    }
}

TEST(MathQuaternion, EulerComposesYawPitchRollInThatOrder) {
    // The rightmost factor acts on a vector first, so this rolls about z, pitches about x and
    // finally yaws about y. Euler takes its arguments in x, y, z order all the same.
    const Quaternion composed = Quaternion::AngleAxis(40.0f, Vector3::Up()) *
                                Quaternion::AngleAxis(25.0f, Vector3::Right()) *
                                Quaternion::AngleAxis(-70.0f, Vector3::Forward());
    EXPECT_EQ(Quaternion::Euler(25.0f, 40.0f, -70.0f), composed);
    Quaternion q;
    q.SetEulerAngles({25.0f, 40.0f, -70.0f});
    EXPECT_EQ(q, composed);
}

TEST(MathQuaternion, YawTurnsForwardTowardsRight) {
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right(), 1e-6f));
    EXPECT_TRUE(Near(Quaternion::Euler(0, -90, 0) * Vector3::Forward(), Vector3::Left(), 1e-6f));
    // Positive pitch tips forward down, positive roll tips up towards left.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down(), 1e-6f));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::Up(), Vector3::Left(), 1e-6f));

    const float yaws[] = {0.0f, 30.0f, 135.0f, 180.0f, 250.0f, 359.0f};
    for (float yaw : yaws) {
        SCOPED_TRACE(yaw);
        const Vector3 d = Quaternion::Euler(0.0f, yaw, 0.0f) * Vector3::Forward();
        // Yaw is measured from +z towards +x, hence atan2(x, z): yaw 30 gives d = (0.5, 0, 0.866)
        // and atan2 returns 30. For yaw 250 it returns -110, so the comparison has to work modulo
        // a full turn.
        EXPECT_TRUE(SameAngle(std::atan2(d.x, d.z) * Mathf::Rad2Deg, yaw, 1e-3f));
        EXPECT_TRUE(SameAngle(Quaternion::LookRotation(d).EulerAngles().y, yaw, 1e-3f));
    }
}

TEST(MathQuaternion, LookRotationPointsForwardAlongTheGivenDirection) {
    // A zero direction gives no heading to look along, so the identity stands in for it.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity());
    // Degenerate input (a direction too short to normalise, a zero up) never gives NaN.
    EXPECT_EQ(Quaternion::LookRotation({1e-7f, 0, 0}), Quaternion::Identity());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero(), Vector3::Zero()), Quaternion::Identity());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Forward(), Vector3::Zero()),
              Quaternion::Identity());
    // The list includes directions of other lengths than 1, straight up and down, where the
    // default up gives no sideways axis, and one a thousandth off vertical, where that axis is
    // nearly lost.
    const Vector3 directions[] = {{1, 0, 0}, {0, 0, -4}, {1, 2, 3},    {-5, 0.1f, 2},
                                  {0, 1, 0}, {0, -3, 0}, {1e-3f, 1, 0}};
    for (const Vector3& d : directions) {
        SCOPED_TRACE(::testing::PrintToString(d));
        const Quaternion q = Quaternion::LookRotation(d);
        // Unit length is checked first, as a quaternion of another length would not be a pure
        // rotation.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * Vector3::Forward(), d.Normalized(), 1e-5f));
        // Up stays in the vertical plane through forward (no roll) unless looking straight up.
        const Vector3 up = q * Vector3::Up();
        const Vector3 right = q * Vector3::Right();
        EXPECT_NEAR(Vector3::Dot(up, right), 0.0f, 1e-5f);
        // Near the vertical the roll is not settled by the default up, so the level check is
        // skipped there. Otherwise right must be horizontal and up must not point below the
        // horizon.
        if (std::fabs(d.Normalized().y) < 0.99f) {
            EXPECT_NEAR(right.y, 0.0f, 1e-5f);
            EXPECT_GT(up.y, 0.0f);
        }
    }
    // A custom up rolls the frame.
    const Quaternion rolled = Quaternion::LookRotation(Vector3::Forward(), Vector3::Right());
    // Forward and the given up are already perpendicular, so up must map onto it exactly, a roll
    // of a quarter turn.
    EXPECT_TRUE(Near(rolled * Vector3::Up(), Vector3::Right(), 1e-6f));
}

TEST(MathQuaternion, FromToRotationMapsOneDirectionOntoAnother) {
    struct Case {
        Vector3 from;
        Vector3 to;
        float angle;
    };
    // A negative angle marks a row whose angle is worked out by Vector3::Angle below. The opposite
    // pairs are the hard ones: their cross product is zero, so it gives no axis and some
    // perpendicular one has to be chosen.
    const Case cases[] = {{{1, 0, 0}, {0, 1, 0}, 90.0f},    {{0, 0, 2}, {0, 0, 5}, 0.0f},
                          {{1, 2, 3}, {-3, 0, 1}, -1.0f},   {{0, 0, 1}, {0, 0, -1}, 180.0f},
                          {{1, 0, 0}, {-2, 0, 0}, 180.0f},  {{0, 1, 0}, {0, -1, 0}, 180.0f},
                          {{1, 1, 1}, {-1, -1, -1}, 180.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.from) + " -> " + ::testing::PrintToString(c.to));
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized(), 1e-5f));
        const float expectedAngle = c.angle >= 0.0f ? c.angle : Vector3::Angle(c.from, c.to);
        // Mapping from onto to still leaves any twist about the target open. Requiring the turn to
        // be no larger than the angle between the vectors rules that out.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), expectedAngle, 1e-2f);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(MathQuaternion, SlerpHitsEndpointsAndSplitsTheAngle) {
    const Quaternion a = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    const Quaternion b = Quaternion::Euler(-40.0f, 150.0f, 5.0f);
    const float total = Quaternion::Angle(a, b);
    // Without a clear angle between the ends, the fraction checks below would pass almost
    // regardless of the result.
    ASSERT_GT(total, 10.0f);
    EXPECT_EQ(Quaternion::Slerp(a, b, 0.0f), a);
    EXPECT_EQ(Quaternion::Slerp(a, b, 1.0f), b);
    // Fractions outside [0, 1] are clamped to the nearer end; SlerpUnclamped below is the one that
    // goes on past it.
    EXPECT_EQ(Quaternion::Slerp(a, b, -1.0f), a);
    EXPECT_EQ(Quaternion::Slerp(a, b, 2.0f), b);
    const float fractions[] = {0.25f, 0.5f, 0.8f};
    for (float t : fractions) {
        SCOPED_TRACE(t);
        const Quaternion m = Quaternion::Slerp(a, b, t);
        // Both parts are measured, since a result off the arc could be at the right angle from a
        // and still miss b.
        EXPECT_NEAR(Quaternion::Angle(a, m), total * t, 1e-2f);
        EXPECT_NEAR(Quaternion::Angle(m, b), total * (1.0f - t), 1e-2f);
    }
    // The sign of b does not matter: -b is the same rotation and the short arc is taken.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, negB, 0.5f)), total * 0.5f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, negB, 0.5f)), total * 0.5f, 1.0f);
    // Unclamped extrapolates past the end at the same angular speed.
    EXPECT_EQ(Quaternion::SlerpUnclamped(Quaternion::Identity(),
                                         Quaternion::AngleAxis(40.0f, Vector3::Up()), 1.5f),
              Quaternion::AngleAxis(60.0f, Vector3::Up()));
}

TEST(MathQuaternion, RotateTowardsStepsByAtMostTheAllowance) {
    const Quaternion from = Quaternion::Identity();
    const Quaternion to = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // A step of 30 from a turn of 90 must leave 60, which shows that it stays on the direct arc.
    const Quaternion step = Quaternion::RotateTowards(from, to, 30.0f);
    EXPECT_NEAR(Quaternion::Angle(from, step), 30.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(step, to), 60.0f, 1e-3f);
    // An allowance larger than the remaining 90 stops at the target instead of passing it.
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 200.0f), to);
    // A negative allowance must not turn away from the target.
    EXPECT_EQ(Quaternion::RotateTowards(from, to, -5.0f), from);
}

TEST(MathQuaternion, AngleAxisRoundTripsAndInverseUndoes) {
    float angle = 0.0f;
    Vector3 axis;
    // The axis has length 2 on purpose: it is normalised on the way in and comes back with length
    // 1. Both output variables are overwritten by each call below.
    Quaternion::AngleAxis(70.0f, {0.0f, 2.0f, 0.0f}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-4f);
    EXPECT_TRUE(Near(axis, Vector3::Up(), 1e-6f));
    // 250 degrees one way is 110 the other way.
    Quaternion::AngleAxis(250.0f, Vector3::Right()).ToAngleAxis(angle, axis);
    // The read-back angle is kept to at most half a turn here: 360 - 250 = 110, with the axis
    // reversed to match.
    EXPECT_NEAR(angle, 110.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3::Left(), 1e-6f));
    Quaternion::Identity().ToAngleAxis(angle, axis);
    EXPECT_FLOAT_EQ(angle, 0.0f);
    // A zero turn has no axis of its own, so a fixed one is returned rather than the result of
    // dividing by zero.
    EXPECT_EQ(axis, Vector3::Right());
    EXPECT_EQ(Quaternion::AngleAxis(45.0f, Vector3::Zero()), Quaternion::Identity());

    const Quaternion q = Quaternion::Euler(33.0f, -12.0f, 80.0f);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::Identity());
    const Vector3 v{1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v, 1e-5f));
    // The inverse of an all-zero quaternion would divide by its squared length of zero; the
    // identity is returned instead.
    EXPECT_EQ(Quaternion::Inverse({0.0f, 0.0f, 0.0f, 0.0f}), Quaternion::Identity());
}

TEST(MathQuaternion, EqualityComparesRotationsNotComponents) {
    const Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // list at its commas and pass too many macro arguments.
    EXPECT_EQ(q, (Quaternion{-q.x, -q.y, -q.z, -q.w}));
    EXPECT_NE(q, Quaternion::Euler(10.0f, 20.5f, 30.0f));
    // A hundredth of a degree counts as equal while half a degree, above, does not. The other
    // tests rely on this tolerance when they use EXPECT_EQ on quaternions.
    EXPECT_EQ(q, Quaternion::Euler(10.0f, 20.01f, 30.0f));
    // The cosine of half this angle differs from 1 by about 4e-9, less than a float can show, so
    // an angle taken from the acos of a float dot product would come out as 0.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(10.0f, 20.01f, 30.0f)), 0.01f, 2e-3f);
    EXPECT_NEAR(Quaternion::Angle(q, q), 0.0f, 1e-5f);
    EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.0f, 0.0f).Normalized(), Quaternion::Identity());
    // The order is x, y, z, w with five decimals, and a default-constructed quaternion is the
    // identity.
    EXPECT_EQ(Quaternion().ToString(), "(0.00000, 0.00000, 0.00000, 1.00000)");
    EXPECT_EQ(Quaternion(0.5f, -0.25f, 0.125f, 0.8f).ToString(),
              "(0.50000, -0.25000, 0.12500, 0.80000)");
}

}  // namespace
}  // namespace engine
