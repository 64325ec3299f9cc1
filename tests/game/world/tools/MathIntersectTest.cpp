/*
 * Checks where two lines cross on a plane, and whether two segments count as crossing.
 * LineIntersectionPoint treats its point pairs as endless lines and gives an empty result with a
 * logged error when there is no single crossing. IsLineIntersection then compares the distance
 * from each start to that point with the segment's length. A point it finds is also drawn as a
 * debug sphere, so the last test needs a world whose frames clear it.
 */
#include "game/world/tools/MathIntersect.h"

#include <gtest/gtest.h>

#include "engine/core/DebugDraw.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Vector2;
using engine::Vector3;

TEST(MathIntersect, CrossingPointOfTwoLines) {
    struct Case {
        Vector2 ps1, pe1, ps2, pe2;
        Vector2 point;
    };
    // In the last row the first line is y = 0 and the second is x = 5, so they meet at (5, 0): 4
    // past the end of the first pair and 1 before the start of the second.
    const Case cases[] = {
        {{0, 0}, {1, 1}, {0, 1}, {1, 0}, {0.5f, 0.5f}},
        {{0, 0}, {0, 10}, {-10, 5}, {10, 5}, {0, 5}},
        // The lines, not the segments: the crossing lies beyond both.
        {{0, 0}, {1, 0}, {5, 1}, {5, 2}, {5, 0}},
    };
    for (const Case& c : cases) {
        const auto point = MathIntersect::LineIntersectionPoint(c.ps1, c.pe1, c.ps2, c.pe2);
        ASSERT_TRUE(point.has_value());
        EXPECT_FLOAT_EQ(point->x, c.point.x);
        EXPECT_FLOAT_EQ(point->y, c.point.y);
    }
    // Points in space: x and z only; the point lies at height 0.
    const auto onFloor = MathIntersect::LineIntersectionPoint(
        Vector3(0, 3, 0), Vector3(0, 3, 10), Vector3(-10, -1, 5), Vector3(10, 7, 5));
    ASSERT_TRUE(onFloor.has_value());
    // The first line runs along z at x = 0 and the second along x at z = 5. The heights 3, -1 and
    // 7 play no part in the result.
    EXPECT_EQ(*onFloor, Vector3(0, 0, 5));
}

TEST(MathIntersect, LinesWithoutOneCrossingPointHaveNoneAndSaySo) {
    struct Case {
        const char* name;
        Vector2 ps1, pe1, ps2, pe2;
    };
    // Two equal points give no direction, so that row ends in the same error as truly parallel
    // lines. Lines lying on each other share endless points, which also means no single answer.
    const Case cases[] = {
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}},
        {"the same line", {0, 0}, {1, 1}, {2, 2}, {3, 3}},
        {"a line of two equal points", {1, 1}, {1, 1}, {0, 1}, {1, 0}},
    };
    for (const Case& c : cases) {
        const LogCapture log;
        EXPECT_FALSE(MathIntersect::LineIntersectionPoint(c.ps1, c.pe1, c.ps2, c.pe2)) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Lines are parallel")) << c.name;
    }
    const LogCapture log;
    // Without a crossing point there is nothing to measure, so the answer is false.
    EXPECT_FALSE(MathIntersect::IsLineIntersection(Vector3(0, 0, 0), Vector3(0, 0, 1),
                                                   Vector3(1, 0, 0), Vector3(1, 0, 1)));
}

TEST(MathIntersect, SegmentsCrossWhenThePointIsWithinBothLengthsFromTheirStarts) {
    struct Case {
        const char* name;
        Vector3 ps1, pe1, ps2, pe2;
        bool crossing;
    };
    // A distance equal to the length still counts: in the second row the point (0, 0, 10) is 10
    // from a start whose segment is 10 long. In the third it is 5 away with a length of 4. In the
    // fourth it is 22 from the second start with a length of 20. In the last it lies 5 behind the
    // first start, within its length of 10.
    const Case cases[] = {
        {"an X", {0, 0, 0}, {2, 0, 2}, {0, 0, 2}, {2, 0, 0}, true},
        {"touching at an end", {0, 0, 0}, {0, 0, 10}, {-5, 0, 10}, {5, 0, 10}, true},
        {"short of the crossing", {0, 0, 0}, {0, 0, 4}, {-5, 0, 5}, {5, 0, 5}, false},
        {"past the second's end", {0, 0, 0}, {0, 0, 10}, {-22, 0, 5}, {-2, 0, 5}, false},
        // Distances count from each start only: behind a start is as good as ahead.
        {"behind the first's start", {0, 0, 0}, {0, 0, 10}, {-10, 0, -5}, {10, 0, -5}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathIntersect::IsLineIntersection(c.ps1, c.pe1, c.ps2, c.pe2), c.crossing)
            << c.name;
    }
}

TEST(MathIntersect, TheCrossingPointIsMarkedWithADebugSphere) {
    engine::World world;
    EXPECT_FALSE(MathIntersect::IsLineIntersection(Vector3(0, 0, 0), Vector3(0, 0, 4),
                                                   Vector3(-5, 2, 5), Vector3(5, 2, 5)));
    ASSERT_EQ(engine::DebugDraw::WireSpheres().size(), 1u) << "marked, crossing or not";
    // The sphere sits at height 0 although the second segment runs at height 2, because the
    // crossing point drops the heights.
    EXPECT_EQ(engine::DebugDraw::WireSpheres()[0].center, Vector3(0, 0, 5));
    EXPECT_EQ(engine::DebugDraw::WireSpheres()[0].radius, 1.0f);

    const LogCapture log;
    EXPECT_FALSE(MathIntersect::IsLineIntersection(Vector3(0, 0, 0), Vector3(0, 0, 1),
                                                   Vector3(1, 0, 0), Vector3(1, 0, 1)));
    // No frame has run since the first call, so its sphere is still there; a count of 1 means the
    // parallel pair added none.
    EXPECT_EQ(engine::DebugDraw::WireSpheres().size(), 1u) << "parallel lines: nothing to mark";
    world.RunFrames(1);
    EXPECT_TRUE(engine::DebugDraw::WireSpheres().empty()) << "one frame only";
}

}  // namespace
