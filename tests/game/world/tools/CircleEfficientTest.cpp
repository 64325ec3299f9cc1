/*
 * Builds circle objects in a bare world, with or without the parts a rebuild needs, and checks the
 * mesh or the error that comes out. Two of the tests call Rebuild directly, then read the filter's
 * shared mesh or the captured log. The last one never calls it and lets the Stats component
 * trigger the rebuild while frames run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/Text.h"
#include "game/framework/progress/Stats.h"
#include "game/world/tools/CircleEfficient.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

class CircleTool : public ::testing::Test {
protected:
    // The flags leave out a part on purpose, so that Rebuild can be seen to miss it. The world
    // owns the object behind the returned reference.
    CircleEfficient& MakeCircle(bool filter, bool collider) {
        engine::GameObject& object = world.CreateGameObject("Circle");
        if (filter) {
            object.AddComponent<engine::MeshFilter>();
        }
        if (collider) {
            object.AddComponent<engine::MeshCollider>();
        }
        return object.AddComponent<CircleEfficient>();
    }

    engine::World world;
};

TEST_F(CircleTool, AFanOfSegmentsAroundTheCentre) {
    CircleEfficient& circle = MakeCircle(true, true);
    circle.radius = 2.0f;
    circle.segments = 8;
    circle.Rebuild();
    const auto mesh = circle.GetGameObject().GetComponent<engine::MeshFilter>()->SharedMesh();
    ASSERT_NE(mesh, nullptr);
    const auto& vertices = mesh->Vertices();
    // Eight points on the rim plus the centre, which takes index 0; the rim runs from 1 to 8.
    ASSERT_EQ(vertices.size(), 9u);
    EXPECT_EQ(vertices[0], engine::Vector3(0, 0, 0));
    EXPECT_EQ(vertices[1], engine::Vector3(2, 0, 0));
    // Each tangential step keeps the point on the circle's plane; the first
    // step goes a quarter of the way to (0, 2) for 8 segments.
    EXPECT_NEAR(vertices[3].x, 0.0f, 1e-4f);
    // Eight segments are 45 degrees each, so vertex 3 lies two steps past vertex 1 and a quarter
    // turn round, at (0, 2). The tolerance absorbs the rounding gathered over the steps.
    EXPECT_NEAR(vertices[3].y, 2.0f, 1e-4f);
    const auto triangles = mesh->GetTriangles(0);
    ASSERT_EQ(triangles.size(), 8u * 3u);
    // A triangle lists a rim point, the centre and the next rim point. The last one wraps round
    // from 8 to 1, because there is no vertex 9, and so closes the circle.
    EXPECT_EQ((std::vector<std::int32_t>(triangles.begin(), triangles.begin() + 3)),
              (std::vector<std::int32_t>{1, 0, 2}));
    EXPECT_EQ((std::vector<std::int32_t>(triangles.end() - 3, triangles.end())),
              (std::vector<std::int32_t>{8, 0, 1}));
}

TEST_F(CircleTool, MissingPartsAndTooFewSegmentsAreErrors) {
    struct Case {
        bool filter, collider;
        int segments;
        const char* error;
    };
    // Each row breaks a single condition and keeps the other two in order, so the expected message
    // can be tied to its cause.
    for (const Case c : {Case{false, true, 8, "MeshFilter not found!"},
                         Case{true, false, 8, "MeshCollider not found!"},
                         Case{true, true, 2, "Num of segments lower to 3 DENIED!"}}) {
        CircleEfficient& circle = MakeCircle(c.filter, c.collider);
        circle.segments = c.segments;
        LogCapture log;
        circle.Rebuild();
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.error;
        // Removes the circle at once, so the next row starts without it.
        world.DestroyImmediate(&circle.GetGameObject());
    }
}

TEST_F(CircleTool, TheStatisticsOverlayRebuildsTheCircleAndShowsTheFrameTime) {
    CircleEfficient& circle = MakeCircle(true, true);
    engine::GameObject& overlay = world.CreateGameObject("Stats");
    engine::Text& text = overlay.AddComponent<engine::Text>();
    overlay.AddComponent<Stats>();
    world.Step(1.0f / 30);
    world.Step(1.0f / 30);
    // A search limited to position 0 returns 0 only when the text starts with the prefix; the time
    // after it varies and is left open.
    EXPECT_EQ(text.GetText().rfind("miliseconds: ", 0), 0u) << text.GetText();
    const auto mesh = circle.GetGameObject().GetComponent<engine::MeshFilter>()->SharedMesh();
    ASSERT_NE(mesh, nullptr);
    // Nothing in this test sets the segments, so the 20 do not come from here.
    EXPECT_EQ(mesh->Vertices().size(), 21u) << "20 segments and the centre";
}

}  // namespace
