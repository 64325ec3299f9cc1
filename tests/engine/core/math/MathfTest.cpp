/*
 * Pins down the numeric contract of the scalar helpers in Mathf, above all at ties, range ends,
 * NaN, infinity and zero-length input. Several tests push a table of cases through one loop, where
 * SCOPED_TRACE names the row that failed. The tests share no state and can run in any order.
 * SmoothDamp is the one helper driven as a simulation, with value and velocity fed from step to
 * step. The long loops use ASSERT macros, which leave the test at the first failure instead of
 * printing thousands of them.
 */
#include "engine/core/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MathTestSupport.h"

namespace engine {
namespace {

TEST(MathMathf, RoundGoesToNearestWithHalvesToEven) {
    struct Case {
        float input;
        float expected;
    };
    // 0.49999997f is the largest float below one half. Adding 0.5 to it rounds up to 1.0 in float
    // arithmetic, so a floor(x + 0.5) implementation would give 1 here instead of 0. 2.5000002f is
    // the next float above 2.5 and no longer a tie, so it goes to 3.
    const Case cases[] = {{0.5f, 0.0f},       {1.5f, 2.0f},   {2.5f, 2.0f},   {3.5f, 4.0f},
                          {-0.5f, -0.0f},     {-1.5f, -2.0f}, {-2.5f, -2.0f}, {0.49999997f, 0.0f},
                          {2.5000002f, 3.0f}, {-3.7f, -4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Mathf::Round(c.input), c.expected);
        // EXPECT_EQ treats 0.0f and -0.0f as equal, so the sign needs its own check: -0.5 must
        // round to negative zero.
        EXPECT_EQ(std::signbit(Mathf::Round(c.input)), std::signbit(c.expected));
        EXPECT_EQ(Mathf::RoundToInt(c.input), static_cast<int>(c.expected));
    }
}

TEST(MathMathf, IntegerConversionsSaturateInsteadOfOverflowing) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Casting a float outside the int range is undefined behaviour in C++, so the limit has to be
    // applied before the cast. 3e9 is above 2147483647 and must give that maximum.
    EXPECT_EQ(Mathf::RoundToInt(3e9f), kMax);
    EXPECT_EQ(Mathf::RoundToInt(-3e9f), kMin);
    EXPECT_EQ(Mathf::FloorToInt(Mathf::Infinity), kMax);
    EXPECT_EQ(Mathf::CeilToInt(Mathf::NegativeInfinity), kMin);
    // NaN fails both the too-large and the too-small comparison, so clamping alone does not catch
    // it; the agreed result is 0.
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    // The magnitude of the smallest int is 2147483648, one more than an int can hold, so the
    // result saturates at the maximum.
    EXPECT_EQ(Mathf::Abs(kMin), kMax);
}

TEST(MathMathf, DeltaAngleIsTheShortestSignedTurn) {
    struct Case {
        float current;
        float target;
        float expected;
    };
    // The raw difference is wrapped by whole turns: 350 -> 10 gives -340, plus 360 is 20, and 0 ->
    // 540 gives 540 - 360 = 180. An exact half turn is reported as +180, not -180, while 180.5 is
    // already shorter the other way, at -179.5.
    const Case cases[] = {{0, 90, 90},    {90, 0, -90},         {350, 10, 20},
                          {10, 350, -20}, {0, 180, 180},        {0, 540, 180},
                          {-720, 30, 30}, {0, -190, 170},       {45, 45 + 720, 0},
                          {179, -179, 2}, {0, 180.5f, -179.5f}, {0, -180.5f, 179.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target);
        const float delta = Mathf::DeltaAngle(c.current, c.target);
        EXPECT_NEAR(delta, c.expected, 1e-4f);
        // The bounds carry no tolerance, so a result a hair beyond a half turn fails here even
        // though the check above would let it pass.
        EXPECT_GE(delta, -180.0f);
        EXPECT_LE(delta, 180.0f);
    }
}

TEST(MathMathf, AngleHelpersGoTheShortWayRound) {
    // Half of the +20 turn from 350 is 360, the same direction as 0, so the result is compared as
    // an angle and not as a plain number.
    EXPECT_TRUE(test::SameAngle(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 0.0f, 1e-4f));
    // The fraction 2 is clamped to 1, giving 10 - 20 = -10. The result is not wrapped back to 350.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 2.0f), -10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // The remaining turn of -20 fits within the step of 30, so the target comes back exactly as it
    // was passed, 350 and not -10.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(10.0f, 350.0f, 30.0f), 350.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 2.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
}

TEST(MathMathf, RepeatAndPingPongWrap) {
    struct Case {
        float t;
        float length;
        float repeat;
        float pingPong;
    };
    // PingPong has a period of twice the length. For t = -0.5 and length 3, Repeat gives -0.5 + 3
    // = 2.5, while PingPong wraps to 5.5 within 6 and folds back to 6 - 5.5 = 0.5. A zero length
    // must give 0 for both, where dividing by it would lead to infinity or NaN.
    const Case cases[] = {
        {0.0f, 2.0f, 0.0f, 0.0f},  {1.0f, 2.0f, 1.0f, 1.0f},  {2.0f, 2.0f, 0.0f, 2.0f},
        {3.0f, 2.0f, 1.0f, 1.0f},  {4.0f, 2.0f, 0.0f, 0.0f},  {5.5f, 2.0f, 1.5f, 1.5f},
        {-1.0f, 2.0f, 1.0f, 1.0f}, {-0.5f, 3.0f, 2.5f, 0.5f}, {7.5f, 0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.t << " over " << c.length);
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f);
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f);
    }
}

TEST(MathMathf, InterpolationClampsAndHandlesEqualEnds) {
    // Equal ends leave no span to divide by, so the result is 0 whatever the value, including the
    // 10 on the next line.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 5.0f), 0.5f);
    // Descending ends work as well: (2.5 - 10) / (0 - 10) = 0.75.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 0.0f, 2.5f), 0.75f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 15.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::Min({4.0f, -2.0f, 7.0f}), -2.0f);
    EXPECT_EQ(Mathf::Max({4, -2, 7}), 7);
    // An empty list has no maximum to return; 0 is the fixed answer.
    EXPECT_EQ(Mathf::Max(std::initializer_list<int>{}), 0);
}

TEST(MathMathf, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        float start;
        float target;
        float smoothTime;
        float maxSpeed;
        float deltaTime;
        float velocity;
    };
    // The last cases start already moving fast towards the target, which a plain
    // spring would carry past it.
    const Case cases[] = {{0.0f, 10.0f, 0.3f, Mathf::Infinity, 1.0f / 60.0f, 0.0f},
                          {5.0f, -3.0f, 1.0f, Mathf::Infinity, 1.0f / 30.0f, 0.0f},
                          {0.0f, 100.0f, 0.5f, 20.0f, 1.0f / 60.0f, 0.0f},
                          {0.0f, 1.0f, 0.05f, Mathf::Infinity, 0.25f, 0.0f},
                          {0.0f, 1.0f, 0.3f, Mathf::Infinity, 1.0f / 60.0f, 40.0f},
                          {2.0f, -2.0f, 0.2f, Mathf::Infinity, 0.1f, -30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " -> " << c.target);
        float value = c.start;
        float velocity = c.velocity;
        // Multiplying by the direction of travel lets one assertion serve both ways. Going from 5
        // to -3 the side is -1, so reaching -3.1 gives (-3 + 3.1) * -1 = -0.1 and counts as an
        // overshoot.
        const float side = Mathf::Sign(c.target - c.start);
        for (int step = 0; step < 3000; ++step) {
            const float next =
                Mathf::SmoothDamp(value, c.target, velocity, c.smoothTime, c.maxSpeed, c.deltaTime);
            ASSERT_GE((c.target - next) * side, 0.0f) << "overshot at step " << step;
            // Of the cases starting at rest, the one from 0 to 100 has a finite limit: 20 / 60,
            // about 0.333 per step, plus a little slack for rounding. With an infinite limit the
            // bound is infinite and always holds.
            if (c.velocity == 0.0f) {
                ASSERT_LE(Mathf::Abs(next - value), c.maxSpeed * c.deltaTime * 1.0001f);
            }
            value = next;
        }
        EXPECT_NEAR(value, c.target, 1e-3f);
    }
}

TEST(MathMathf, SmoothDampWithoutTimePassingChangesNothing) {
    float velocity = 2.0f;
    // With no time elapsed, a velocity worked out as distance over time would be 0 / 0, so value
    // and velocity must both come back untouched.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(velocity, 2.0f);
}

TEST(MathMathf, ApproximatelyIsRelative) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // A purely relative tolerance shrinks to nothing at zero, so a tiny absolute one must take
    // over there. It covers Epsilon but not 1e-30.
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    // Half a unit at a million is a relative gap of 5e-7 and passes; two units, at 2e-6, do not.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
}

TEST(MathMathf, ElementaryFunctionsStayDefinedAtTheirEdges) {
    // Rounding can push a dot product just past 1, where the standard acos returns NaN. The input
    // is treated as if clamped to [-1, 1].
    EXPECT_FLOAT_EQ(Mathf::Acos(1.0000001f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Acos(-1.5f), Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::Asin(2.0f), Mathf::PI / 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::Log10(1000.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_FLOAT_EQ(Mathf::Epsilon, 1.401298e-45f);
    // EXPECT_FLOAT_EQ accepts values a few representable steps apart, and zero is just one step
    // from Epsilon, so the line above would not notice an Epsilon flushed to zero.
    EXPECT_GT(Mathf::Epsilon, 0.0f);
}

TEST(MathMathf, PowersOfTwo) {
    struct Case {
        int value;
        bool isPower;
        int next;
        int closest;
    };
    // Ties go up: 6 is 2 away from both 4 and 8 and yields 8, while 700 is 188 from 512 but 324
    // from 1024. Zero and negative input yield 1. Above 1 << 30 the next power would not fit in an
    // int, so the result stays at 1 << 30.
    const Case cases[] = {{-5, false, 1, 1},
                          {0, false, 1, 1},
                          {1, true, 1, 1},
                          {2, true, 2, 2},
                          {3, false, 4, 4},
                          {5, false, 8, 4},
                          {6, false, 8, 8},
                          {700, false, 1024, 512},
                          {1000, false, 1024, 1024},
                          {1024, true, 1024, 1024},
                          {1 << 30, true, 1 << 30, 1 << 30},
                          {std::numeric_limits<int>::max(), false, 1 << 30, 1 << 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower);
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next);
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest);
    }
    // The smallest int has a single bit set, so a test that looks at the bits alone would accept
    // it; the sign must be checked too.
    EXPECT_FALSE(Mathf::IsPowerOfTwo(std::numeric_limits<int>::min()));
}

TEST(MathMathf, PerlinNoiseIsSmoothBoundedAndRepeatable) {
    // Each extreme starts at the opposite end of the range, so the samples have to pull it across.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            // The grid runs from -7 to about 20 in x and 3 to 21 in y, crossing many cell borders
            // on both sides of zero, where a seam would show as a jump in the small-step check
            // below.
            const float x = i * 0.137f - 7.0f;
            const float y = j * 0.091f + 3.0f;
            const float n = Mathf::PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            ASSERT_EQ(n, Mathf::PerlinNoise(x, y));
            ASSERT_NEAR(n, Mathf::PerlinNoise(x + 1e-3f, y), 0.01f);
            lowest = Mathf::Min(lowest, n);
            highest = Mathf::Max(highest, n);
        }
    }
    // A flat or nearly flat field would pass the checks above; demand real variation.
    EXPECT_LT(lowest, 0.25f);
    EXPECT_GT(highest, 0.75f);
    // Lattice points carry zero noise, and the field tiles every 256 units.
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3.0f, -4.0f), 0.5f);
    EXPECT_NEAR(Mathf::PerlinNoise(0.3f, 0.6f), Mathf::PerlinNoise(256.3f, -255.4f), 1e-4f);
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(std::numeric_limits<float>::quiet_NaN(), 1.0f), 0.5f);
    // Coordinates this large do not fit in an int, so a cell index taken by a plain cast would be
    // undefined.
    const float far = Mathf::PerlinNoise(1e30f, -1e30f);
    EXPECT_GE(far, 0.0f);
    EXPECT_LE(far, 1.0f);
}

}  // namespace
}  // namespace engine
