/*
 * Checks how light at a point is blended from the probes of the enabled groups in the world.
 * Groups are placed through a helper or built from scene JSON, and sampling goes through static
 * calls that gather probes across groups. Because each coefficient differs by a known step, a
 * mixed-up channel or index shows as a wrong number.
 */
#include "engine/render/LightProbes.h"

#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "RenderTestSupport.h"
#include "engine/render/LightProbeGroup.h"
#include "engine/scene/ObjectBuilder.h"

namespace engine::render_test {
namespace {

// A probe whose 27 coefficients are `base` + its index / 100, so that
// every coefficient of a blend can be checked.
LightProbe Probe(const Vector3& position, float base) {
    LightProbe p;
    p.position = position;
    for (std::size_t i = 0; i < p.coefficients.size(); ++i) {
        p.coefficients[i] = base + static_cast<float>(i) / 100.0f;
    }
    return p;
}

class LightProbesTest : public RenderTest {
protected:
    LightProbeGroup& MakeGroup(std::vector<LightProbe> probes, const Vector3& at = {}) {
        // The object owns the group, so the returned reference is valid only while that object
        // lives. Probe positions are relative to the object, which is why the default position of
        // zero leaves them at their world coordinates.
        GameObject& o = GameObject::Create("Probes");
        o.GetTransform().SetPosition(at);
        auto& g = o.AddComponent<LightProbeGroup>();
        g.SetProbes(std::move(probes));
        return g;
    }
};

TEST_F(LightProbesTest, SamplingAtAProbeGivesThatProbe) {
    MakeGroup({Probe({0, 1, 0}, 0.2f), Probe({4, 1, 0}, 0.8f), Probe({0, 1, 4}, 0.5f)});
    SphericalHarmonicsL2 sh;
    ASSERT_TRUE(LightProbes::GetInterpolatedProbe({4, 1, 0}, sh));
    // Compared exactly, not within a tolerance: at zero distance the probe has to be returned as
    // it is, without a division by the distance or a trace of its neighbours.
    EXPECT_EQ(sh.values, Probe({}, 0.8f).coefficients);
    // Channel 2, coefficient 8 is index 2 * 9 + 8 = 26, so the value is 0.8 + 0.26 = 1.06.
    EXPECT_FLOAT_EQ(sh(2, 8), 0.8f + 26 / 100.0f);
}

TEST_F(LightProbesTest, HalfwayBetweenTwoProbesIsTheirAverage) {
    MakeGroup({Probe({0, 1, 0}, 0.2f), Probe({4, 1, 0}, 0.8f)});
    SphericalHarmonicsL2 sh;
    ASSERT_TRUE(LightProbes::GetInterpolatedProbe({2, 1, 0}, sh));
    for (std::size_t i = 0; i < sh.values.size(); ++i) {
        // The index part is the same in both probes and survives the blend, while the bases
        // average to (0.2 + 0.8) / 2 = 0.5.
        EXPECT_NEAR(sh.values[i], 0.5f + static_cast<float>(i) / 100.0f, 1e-5f) << i;
    }
    // Walking from the dark probe to the bright one, the light only grows
    // and stays between the two.
    float previous = 0.0f;
    // The samples run from 0.05 to 3.8 and never hit a probe exactly, so the strict bounds of 0.2
    // and 0.8 can hold.
    for (float x = 0.05f; x < 4.0f; x += 0.25f) {
        ASSERT_TRUE(LightProbes::GetInterpolatedProbe({x, 1, 0}, sh));
        EXPECT_GE(sh(0, 0), previous - 1e-6f) << x;
        EXPECT_GT(sh(0, 0), 0.2f);
        EXPECT_LT(sh(0, 0), 0.8f);
        previous = sh(0, 0);
    }
    ASSERT_TRUE(LightProbes::GetInterpolatedProbe({0.05f, 1, 0}, sh));
    // Staying under 0.21 means the bright probe has a weight below 0.01 / 0.6, or 1/60, this close
    // to the dark one.
    EXPECT_LT(sh(0, 0), 0.21f);
}

TEST_F(LightProbesTest, OnlyTheNearestProbesTakePart) {
    std::vector<LightProbe> probes;
    for (int i = 0; i < 8; ++i) {
        // A grid of four by two, with x from 0 to 3 and z from 0 to 1. Probe 5, for instance, is
        // at (1, 0, 1) with base 0.5.
        probes.push_back(Probe({static_cast<float>(i % 4), 0, static_cast<float>(i / 4)},
                               0.1f * static_cast<float>(i)));
    }
    MakeGroup(probes);
    // Whatever light a ninth probe far away holds, it does not reach in.
    LightProbeGroup& far = MakeGroup({Probe({50, 0, 0}, 9.0f)});
    SphericalHarmonicsL2 bright;
    ASSERT_TRUE(LightProbes::GetInterpolatedProbe({1.5f, 0, 0.5f}, bright));
    far.SetProbes({Probe({50, 0, 0}, 0.0f)});
    SphericalHarmonicsL2 dark;
    ASSERT_TRUE(LightProbes::GetInterpolatedProbe({1.5f, 0, 0.5f}, dark));
    // Exact equality shows that the far probe has no weight at all, where a very small one could
    // still pass a tolerance.
    EXPECT_EQ(bright, dark);
    EXPECT_GT(dark(0, 0), 0.0f);
    EXPECT_LT(dark(0, 0), 0.7f);
    // The count covers both groups, 8 + 1, including the probe that took no part in the blend.
    EXPECT_EQ(LightProbes::Count(), 9u);
}

TEST_F(LightProbesTest, GroupsArePlacedByTheirTransformAndSwitchedByTheirFlag) {
    SphericalHarmonicsL2 sh;
    EXPECT_FALSE(LightProbes::GetInterpolatedProbe({0, 0, 0}, sh));
    EXPECT_EQ(sh, SphericalHarmonicsL2{});
    // The probe is at the group's origin and the group is at x = 10, so it has to be found at
    // world (10, 0, 0).
    LightProbeGroup& g = MakeGroup({Probe({0, 0, 0}, 0.6f)}, {10, 0, 0});
    ASSERT_TRUE(LightProbes::GetInterpolatedProbe({10, 0, 0}, sh));
    EXPECT_FLOAT_EQ(sh(0, 0), 0.6f);
    g.SetEnabled(false);
    EXPECT_FALSE(LightProbes::GetInterpolatedProbe({10, 0, 0}, sh));
    EXPECT_EQ(LightProbes::Count(), 0u);
}

TEST_F(LightProbesTest, ProbesAreAuthoredInSceneFiles) {
    ObjectBuilder builder(world, scene, "Levels/Lit.scene.json");
    std::vector<float> coefficients(27, 0.0f);
    coefficients[0] = 0.9f;
    // In this JSON notation, pairs that begin with a string form an object, and the extra braces
    // around the component and the probe make each a list of one.
    const nlohmann::json object = {
        {"name", "Light probes"},
        {"components",
         {{{"type", "LightProbeGroup"},
           {"fields",
            {{"probes", {{{"position", {1, 2, 3}}, {"coefficients", coefficients}}}}}}}}}};
    GameObject* o = builder.BuildObjectTree(object, nullptr);
    builder.Finish();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(builder.Warnings(), 0);
    SphericalHarmonicsL2 sh;
    ASSERT_TRUE(LightProbes::GetInterpolatedProbe({1, 2, 3}, sh));
    EXPECT_FLOAT_EQ(sh(0, 0), 0.9f);
    // Index 9 is the first coefficient of the second channel. It stays 0, so the 0.9 went to the
    // first channel alone.
    EXPECT_FLOAT_EQ(sh(1, 0), 0.0f);
}

}  // namespace
}  // namespace engine::render_test
