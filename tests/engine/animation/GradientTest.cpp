/*
 * Checks gradient evaluation at chosen times: blending between sorted keys, clamping outside them,
 * fixed mode, and the result when colour or alpha keys are missing.
 */
#include "engine/animation/Gradient.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

void ExpectColor(const Color& actual, const Color& expected, float at) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << "at " << at;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << "at " << at;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << "at " << at;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << "at " << at;
}

TEST(Gradient, ColourAndAlphaKeysBlendSeparately) {
    // Keys given out of order are sorted.
    const Gradient g({{Color(0, 0, 1), 1}, {Color(1, 0, 0), 0}, {Color(0, 1, 0), 0.5f}},
                     {{1, 0}, {0, 1}});
    struct Case {
        float time;
        Color color;
    };
    // At 0.25 the colour is halfway between the red key at 0 and the green one at 0.5, while
    // alpha, with keys only at 0 and 1, has dropped to 0.75.
    for (const Case& c : std::vector<Case>{{-1, Color(1, 0, 0, 1)},
                                           {0, Color(1, 0, 0, 1)},
                                           {0.25f, Color(0.5f, 0.5f, 0, 0.75f)},
                                           {0.75f, Color(0, 0.5f, 0.5f, 0.25f)},
                                           {1, Color(0, 0, 1, 0)},
                                           {2, Color(0, 0, 1, 0)}}) {
        ExpectColor(g.Evaluate(c.time), c.color, c.time);
    }
}

TEST(Gradient, FixedModeHoldsTheNextKey) {
    Gradient g({{Color(1, 0, 0), 0.2f}, {Color(0, 1, 0), 0.6f}}, {{0.5f, 0.5f}});
    g.SetMode(GradientMode::Fixed);
    ExpectColor(g.Evaluate(0.1f), Color(1, 0, 0, 0.5f), 0.1f);
    // 0.3 is past red's key at 0.2, so the next key, green at 0.6, applies unblended. After the
    // last key green stays.
    ExpectColor(g.Evaluate(0.3f), Color(0, 1, 0, 0.5f), 0.3f);
    ExpectColor(g.Evaluate(0.9f), Color(0, 1, 0, 0.5f), 0.9f);
}

TEST(Gradient, WithoutKeysWhiteAndOpaque) {
    ExpectColor(Gradient().Evaluate(0.5f), Color::White(), 0.5f);
    // Missing colour keys give white without touching the alpha keys.
    ExpectColor(Gradient({}, {{0.25f, 0}}).Evaluate(0.5f), Color(1, 1, 1, 0.25f), 0.5f);
}

}  // namespace
}  // namespace engine
