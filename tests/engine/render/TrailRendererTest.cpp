/*
 * Moves an object in fixed time steps and checks which trail points remain, given their spacing
 * and their age.
 */
#include "engine/render/TrailRenderer.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"

namespace engine::render_test {
namespace {

class TrailRendererTest : public RenderTest {};

TEST_F(TrailRendererTest, AMovingObjectLeavesPointsThatFadeAfterTheirTime) {
    GameObject& o = GameObject::Create("Door trail");
    auto& trail = o.AddComponent<TrailRenderer>();
    trail.SetTime(0.5f);
    trail.SetMinVertexDistance(0.15f);
    for (int frame = 0; frame < 10; ++frame) {
        o.GetTransform().SetPosition({0.1f * static_cast<float>(frame), 0, 0});
        world.Step(0.1f);
    }
    // A point every other frame (0.2 m apart, more than 0.15), only those of the last 0.5 s.
    ASSERT_FALSE(trail.Points().empty());
    EXPECT_LE(trail.Points().size(), 3u);
    // The last frame stands at 0.9, only 0.1 past the point at 0.8, so it adds none.
    EXPECT_NEAR(trail.Points().back().position.x, 0.8f, 1e-5f);
    for (const auto& p : trail.Points()) {
        EXPECT_GE(p.position.x, 0.39f);
    }
    EXPECT_TRUE(trail.GetBounds().Contains(trail.Points().front().position));

    trail.SetEmitting(false);
    // One second passes, twice the points' 0.5 s, so with emitting off the trail must run empty.
    world.RunFrames(10, 0.1f);
    EXPECT_FALSE(trail.HasGeometry());
}

}  // namespace
}  // namespace engine::render_test
