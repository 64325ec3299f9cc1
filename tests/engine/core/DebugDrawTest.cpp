// Debug shapes: recorded for the current frame of the current world, read
// back in order, gone when the next frame starts, bounded per frame.

#include "engine/core/DebugDraw.h"

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Records one line and one sphere in every Update, numbered by frame.
class Gizmo final : public Behaviour {
public:
    // Ends up in the coordinates of the shapes, which lets a test tell which frame recorded them.
    int frame = 0;

protected:
    void Update() override {
        ++frame;
        const auto f = static_cast<float>(frame);
        DebugDraw::Line({0, 0, 0}, {f, 0, 0}, Color::Red());
        DebugDraw::WireSphere({0, f, 0}, 1);
    }
};

TEST(DebugDraw, WithoutAWorldShapesAreDropped) {
    // The test relies on no earlier test having left a world alive; with a current world the
    // shapes would be kept.
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    DebugDraw::Line({0, 0, 0}, {1, 1, 1});
    DebugDraw::WireSphere({0, 0, 0}, 1);
    EXPECT_TRUE(DebugDraw::Lines().empty());
    EXPECT_TRUE(DebugDraw::WireSpheres().empty());
}

TEST(DebugDraw, ShapesOfAFrameLastUntilTheNextStarts) {
    World world;
    world.CreateGameObject("Gizmo").AddComponent<Gizmo>();
    // A negative radius is stored as 0 rather than dropping the sphere.
    DebugDraw::WireSphere({5, 0, 0}, -2, Color::Green());
    ASSERT_EQ(DebugDraw::WireSpheres().size(), 1u) << "recorded between frames, kept";
    EXPECT_EQ(DebugDraw::WireSpheres()[0].radius, 0.0f);
    EXPECT_EQ(DebugDraw::WireSpheres()[0].color, Color::Green());

    // Clearing comes before Update, so the green sphere is gone and only the Gizmo's first pair
    // remains, with its 1 in the coordinates.
    world.RunFrames(1);
    ASSERT_EQ(DebugDraw::Lines().size(), 1u);
    ASSERT_EQ(DebugDraw::WireSpheres().size(), 1u) << "the frame's start cleared the earlier one";
    EXPECT_EQ(DebugDraw::Lines()[0].to, Vector3(1, 0, 0));
    EXPECT_EQ(DebugDraw::Lines()[0].color, Color::Red());
    EXPECT_EQ(DebugDraw::WireSpheres()[0].center, Vector3(0, 1, 0));
    EXPECT_EQ(DebugDraw::WireSpheres()[0].radius, 1.0f);

    // Frames 2 and 3 both record a line, and only the one reaching x = 3 is left.
    world.RunFrames(2);
    ASSERT_EQ(DebugDraw::Lines().size(), 1u) << "one frame's shapes only";
    EXPECT_EQ(DebugDraw::Lines()[0].to, Vector3(3, 0, 0));

    // Drawn after the frame has run, this joins that frame's shapes behind the Gizmo's line.
    DebugDraw::Line({0, 0, 0}, {0, 0, 9});
    ASSERT_EQ(DebugDraw::Lines().size(), 2u);
    EXPECT_EQ(DebugDraw::Lines()[1].to, Vector3(0, 0, 9)) << "in the order recorded";
    DebugDraw::Clear();
    EXPECT_TRUE(DebugDraw::Lines().empty());
    EXPECT_TRUE(DebugDraw::WireSpheres().empty());
}

TEST(DebugDraw, EachWorldKeepsItsOwn) {
    World first;
    DebugDraw::Line({0, 0, 0}, {1, 0, 0});
    {
        // Creating a second world makes it the current one, so its lists start empty. When it is
        // destroyed the first is current again, with its line intact and without the sphere drawn
        // here.
        World second;
        EXPECT_TRUE(DebugDraw::Lines().empty());
        DebugDraw::WireSphere({0, 0, 0}, 2);
        EXPECT_EQ(DebugDraw::WireSpheres().size(), 1u);
    }
    EXPECT_EQ(DebugDraw::Lines().size(), 1u);
    EXPECT_TRUE(DebugDraw::WireSpheres().empty());
}

TEST(DebugDraw, AFrameKeepsAtMostTheLimitAndWarnsOnce) {
    World world;
    LogCapture log;
    // Lines and spheres each have their own limit, and the loop overruns both by ten. The single
    // warning expected below covers the two together.
    for (std::size_t i = 0; i < DebugDraw::kMaxShapes + 10; ++i) {
        DebugDraw::Line({0, 0, 0}, {1, 0, 0});
        DebugDraw::WireSphere({0, 0, 0}, 1);
    }
    EXPECT_EQ(DebugDraw::Lines().size(), DebugDraw::kMaxShapes);
    EXPECT_EQ(DebugDraw::WireSpheres().size(), DebugDraw::kMaxShapes);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "DebugDraw"));
    // A new frame empties the lists, so recording works again after the limit was hit.
    world.RunFrames(1);
    DebugDraw::Line({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(DebugDraw::Lines().size(), 1u);
}

}  // namespace
}  // namespace engine
