/*
 * Checks curve evaluation against values worked out by hand: cubic segments and their tangents,
 * straight lines, empty and single-key curves, held steps, and wrapping before the first and after
 * the last key. Each test builds its own curves, so none depends on another. The wrap modes share
 * one parameterised test, fed by a table and named by mode and index.
 */
#include "engine/animation/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(AnimationCurve, HermiteSegmentsFollowTheTangents) {
    // Flat tangents give the smooth step; a steep start overshoots the middle.
    const AnimationCurve smooth({Keyframe(0, 0, 0, 0), Keyframe(1, 1, 0, 0)});
    // The third argument is the slope entering the key, the fourth the slope leaving it. Halfway
    // along, a leaving slope of 3 adds 3 * 0.125 to the smooth step's 0.5, which gives 0.875.
    const AnimationCurve steep({Keyframe(0, 0, 0, 3), Keyframe(1, 1, 0, 0)});
    // Keys two seconds apart: tangents scale with the segment's length.
    const AnimationCurve wide({Keyframe(0, 0, 0, 1), Keyframe(2, 0, -1, 0)});
    // For `wide` at time 1 both slopes are first multiplied by the 2 s length: 0.125 * 2 + 0.125 *
    // 2 = 0.5. Unscaled slopes would give 0.25.
    struct Case {
        const AnimationCurve* curve;
        float time;
        float value;
    };
    for (const Case& c : std::vector<Case>{{&smooth, 0.25f, 0.15625f},
                                           {&smooth, 0.5f, 0.5f},
                                           {&smooth, 1, 1},
                                           {&steep, 0.5f, 0.875f},
                                           {&wide, 1, 0.5f},
                                           {&wide, 0.5f, 0.375f}}) {
        EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-6f) << "at " << c.time;
    }
}

TEST(AnimationCurve, LinearDefaultsAndTheLastKey) {
    const AnimationCurve fade = AnimationCurve::Linear(0, 1, 1.5f, 0);
    EXPECT_FLOAT_EQ(fade.Evaluate(0), 1);
    EXPECT_FLOAT_EQ(fade.Evaluate(0.75f), 0.5f);
    EXPECT_FLOAT_EQ(fade.Evaluate(1.2f), 0.2f);
    EXPECT_FLOAT_EQ(fade.LastKeyTime(), 1.5f);
    EXPECT_FLOAT_EQ(AnimationCurve::Linear(0, 0, 1, 2).Evaluate(0.5f), 1.0f);
    // A curve without keys yields 0 for both calls, and a single key gives its value even far
    // before its own time.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0);
    EXPECT_FLOAT_EQ(AnimationCurve().LastKeyTime(), 0);
    EXPECT_FLOAT_EQ(AnimationCurve({Keyframe(2, 5)}).Evaluate(-10), 5);
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
    // The later key is passed first, so the checks fail unless the curve sorts. Time 2 is the
    // middle of the line from 0 to 2.
    const AnimationCurve curve({Keyframe(3, 2, 1, 1), Keyframe(1, 0, 1, 1)});
    ASSERT_EQ(curve.KeyCount(), 2u);
    EXPECT_FLOAT_EQ(curve.Keys()[0].time, 1);
    EXPECT_FLOAT_EQ(curve.LastKeyTime(), 3);
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 1);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheEarlierKey) {
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({Keyframe(0, 1, 0, inf), Keyframe(1, 3, inf, 0)});
    // The value does not drift towards 3 just before the later key; it jumps when that key's time
    // is reached.
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 3);
}

struct WrapCase {
    WrapMode mode;
    float time;
    float value;
};

class CurveWrap : public ::testing::TestWithParam<WrapCase> {};

std::string WrapName(const ::testing::TestParamInfo<WrapCase>& info) {
    // Indexed by the enum's value, so the order here must match WrapMode. The index suffix keeps
    // the names unique, which GoogleTest requires, since a mode appears in several cases.
    const char* const modes[] = {"Clamp", "Loop", "PingPong"};
    return std::string(modes[static_cast<int>(info.param.mode)]) + "_" + std::to_string(info.index);
}

// A line from (1, 0) to (3, 2): its span starts away from 0 so that a wrap
// that forgets the first key's time shows.
TEST_P(CurveWrap, BeforeAndAfterTheKeys) {
    const WrapCase& c = GetParam();
    AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 2);
    curve.SetPreWrapMode(c.mode);
    curve.SetPostWrapMode(c.mode);
    EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f);
}

// The span is 2 long. Loop at 4.5 is 3.5 past the first key, and 3.5 modulo 2 is 1.5. PingPong at
// 4.5 is 3.5 into a round trip of 4, so 0.5 from the start on the way back.
INSTANTIATE_TEST_SUITE_P(AnimationCurve, CurveWrap,
                         ::testing::Values(WrapCase{WrapMode::Clamp, 4.5f, 2},
                                           WrapCase{WrapMode::Clamp, 0.5f, 0},
                                           WrapCase{WrapMode::Loop, 4.5f, 1.5f},
                                           WrapCase{WrapMode::Loop, 0.5f, 1.5f},
                                           WrapCase{WrapMode::Loop, 7.25f, 0.25f},
                                           WrapCase{WrapMode::PingPong, 4.5f, 0.5f},
                                           WrapCase{WrapMode::PingPong, 0.5f, 0.5f},
                                           WrapCase{WrapMode::PingPong, 5.5f, 0.5f},
                                           WrapCase{WrapMode::PingPong, 6.5f, 1.5f}),
                         WrapName);

TEST(AnimationCurve, PreAndPostWrapAreSeparate) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    curve.SetPreWrapMode(WrapMode::Loop);
    // A quarter before the start loops round to 0.75, while the post mode, left at its default,
    // clamps 1.25 to the last value.
    EXPECT_FLOAT_EQ(curve.Evaluate(-0.25f), 0.75f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), 1.0f);
}

}  // namespace
}  // namespace engine
