// Polygon zones: point classification, containment through the triangles
// (edges and corners inside), strict segment crossing, the outline crossing
// lifted by the zone's height, zones that move with their object, and the
// triangulation of outlines authored without triangles.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/math/Quaternion.h"
#include "game/ai/zones/PolygonZone.h"
#include "game/ai/zones/ZoneTriangulation.h"

namespace {

using engine::Vector3;
using Classify = PolygonZone::ClassifyOrientation;
using Near = PolygonZone::InsectionPointNear;

// Holds one world with one active scene, and builds zones the way a level would. Square fills in a
// known shape and passes it to Authored, which creates the object, so tests of moved, turned or
// odd outlines start from the same wake-up path as the plain ones. The geometry tests below need
// no world and use TEST instead.
class Zones : public ::testing::Test {
protected:
    Zones() {
        scene = &world.CreateScene("Zones");
        (void)world.SetActiveScene(*scene);
    }
    // A 2 x 2 m square zone (local 0..2 on x and z) of two
    // counter-clockwise triangles, or triangulated from its outline.
    PolygonZone& Square(const std::string& name, bool authoredTriangles = true) {
        std::vector<PolygonZone::Triangle> triangles;
        if (authoredTriangles) {
            triangles = {{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, {{0, 0, 0}, {2, 0, 2}, {0, 0, 2}}};
        }
        // The outline is handed over in both cases, so with an empty triangle list it is the sole
        // geometry the zone has to work from.
        return Authored(name, {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, triangles);
    }
    // A zone as a level authors it: its fields are set before it wakes.
    PolygonZone& Authored(const std::string& name, std::vector<Vector3> outline,
                          std::vector<PolygonZone::Triangle> triangles) {
        engine::GameObject& object = world.CreateGameObject(name, scene);
        // The object is switched off before the component is added and on again once both lists
        // are filled. Adding the component to an active object would let the zone wake with empty
        // lists, and the checks and cutting done on waking would miss the test's data.
        object.SetActive(false);
        auto& zone = object.AddComponent<PolygonZone>();
        zone.polygonPoints = std::move(outline);
        zone.polygonTriangles = std::move(triangles);
        object.SetActive(true);
        return zone;
    }
    engine::World world;
    // Points at the scene created in the world above and does not own it.
    engine::Scene* scene = nullptr;
};

TEST(ZoneGeometry, ClassifiesAPointAgainstASegment) {
    struct Case {
        Vector3 point;
        Classify expected;
    };
    // The segment runs from the origin along +x to (1, 0, 0). LEFT is the +z side: for (0.5, 0,
    // 0.5) the cross product in the ground plane is 1 * 0.5 - 0 * 0.5 = 0.5, which is positive.
    // The remaining five points lie on the segment's line and are told apart by their place along
    // it.
    const std::vector<Case> cases = {
        {{0.5f, 0, 0.5f}, Classify::LEFT},  {{0.5f, 0, -0.5f}, Classify::RIGHT},
        {{2, 0, 0}, Classify::BEYOND},      {{-1, 0, 0}, Classify::BEHIND},
        {{1, 0, 0}, Classify::DESTINATION}, {{0, 0, 0}, Classify::ORIGIN},
        {{0.5f, 0, 0}, Classify::BETWEEN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PolygonZone::GetPointClassify({0, 0, 0}, {1, 0, 0}, c.point), c.expected)
            << c.point.x << ", " << c.point.z;
    }
}

TEST(ZoneGeometry, SegmentsCrossOnlyStrictly) {
    struct Case {
        const char* name;
        Vector3 a1, a2, b1, b2;
        bool cross;
    };
    // The X meets at (1, 0, 1), inside both segments. In the "apart" case the second segment does
    // cut the line of the first, but at x = 2, past its end at x = 1, so a test of infinite lines
    // would wrongly pass it.
    const std::vector<Case> cases = {
        {"an X", {0, 0, 0}, {2, 0, 2}, {0, 0, 2}, {2, 0, 0}, true},
        {"touching at ends", {0, 0, 0}, {1, 0, 1}, {1, 0, 1}, {2, 0, 0}, false},
        {"an end on the other", {0, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 1}, false},
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, false},
        {"apart", {0, 0, 0}, {1, 0, 0}, {2, 0, -1}, {2, 0, 1}, false},
    };
    for (const Case& c : cases) {
        // Starts at nines so that the zero expected below must have been written by LineCross and
        // not left over from initialisation.
        Vector3 x{9, 9, 9};
        EXPECT_EQ(PolygonZone::IsLinesCross(c.a1, c.a2, c.b1, c.b2), c.cross) << c.name;
        EXPECT_EQ(PolygonZone::LineCross(c.a1, c.a2, c.b1, c.b2, x), c.cross) << c.name;
        if (!c.cross) {
            EXPECT_EQ(x, Vector3{}) << c.name << ": no crossing gives zero";
        }
    }
    Vector3 x;
    // Seen from above the two meet at (1, 1), halfway along each. The first climbs from 0 to 2,
    // which gives a height of 1 there, while the second stays at 0, so the result shows whose
    // height was used.
    ASSERT_TRUE(PolygonZone::LineCross({0, 0, 0}, {2, 2, 2}, {0, 0, 2}, {2, 0, 0}, x));
    EXPECT_EQ(x, (Vector3{1, 1, 1})) << "the height is taken along the first segment";
}

TEST_F(Zones, ASquareContainsItsInsideEdgesAndCornersButNotJustOutside) {
    PolygonZone& zone = Square("Square");
    struct Case {
        Vector3 point;
        bool inside;
    };
    // The centre (1, 0, 1) lies on the diagonal shared by the two triangles, so a strict inside
    // test would lose it. The points at heights 5 and -3 count as inside because height plays no
    // part. The outside points miss the square by 0.01.
    const std::vector<Case> cases = {
        {{1, 0, 1}, true},       {{0, 0, 0}, true},      {{2, 0, 2}, true},
        {{2, 0, 0}, true},       {{0, 0, 2}, true},      {{1, 0, 0}, true},
        {{2, 0, 1}, true},       {{1, 5, 1}, true},      {{1, -3, 1}, true},
        {{-0.01f, 0, 1}, false}, {{1, 0, 2.01f}, false}, {{2.01f, 0, 2.01f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zone.Contains(c.point), c.inside)
            << c.point.x << ", " << c.point.y << ", " << c.point.z;
    }
    // The static lookup finds the zone from a point alone, and answers null where no zone covers
    // it.
    EXPECT_EQ(PolygonZone::GetZone({1, 0, 1}), &zone);
    EXPECT_EQ(PolygonZone::GetZone({5, 0, 5}), nullptr);
}

TEST_F(Zones, AMovedTurnedOrScaledZoneMovesItsArea) {
    PolygonZone& zone = Square("Square");
    engine::Transform& t = zone.GetTransform();
    // The triangles are in local space, so moving the object by 10 puts the area at x 10..12 and
    // leaves the old place empty.
    t.SetPosition({10, 0, 0});
    EXPECT_TRUE(zone.Contains({11, 0, 1}));
    EXPECT_FALSE(zone.Contains({1, 0, 1}));
    // Scaling acts about the object's position: local 0..2 becomes 0..6, so the area covers x
    // 10..16 and z 0..6. That takes in (15.5, 5.5) and leaves out x = 16.5.
    t.SetLocalScale({3, 1, 3});
    EXPECT_TRUE(zone.Contains({15.5f, 0, 5.5f}));
    EXPECT_FALSE(zone.Contains({16.5f, 0, 1}));
    // The scale goes back to 1 first, so that the turn is tested alone. With local +z now along
    // world +x, the square covers x 10..12 and z -2..0.
    t.SetLocalScale({1, 1, 1});
    t.SetRotation(engine::Quaternion::Euler(0, 90, 0));
    // Turned a quarter round y, the local +x runs along world -z.
    EXPECT_TRUE(zone.Contains({11, 0, -1}));
    EXPECT_FALSE(zone.Contains({11, 0, 1}));
}

TEST_F(Zones, TheOutlineCrossingIsTheNearestToTheAskedEndLifted) {
    PolygonZone& zone = Square("Square");
    Vector3 result;
    // The segment starts at the centre and leaves through the edge at x = 2, its one crossing. The
    // height of 0.05 in the result is the lift.
    ASSERT_TRUE(zone.IntersectionPoint({1, 0, 1}, {3, 0, 1}, result, Near::FROM));
    EXPECT_EQ(result, (Vector3{2, 0.05f, 1}));
    // Across the whole square: two crossings, one near each end.
    ASSERT_TRUE(zone.IntersectionPoint({-1, 0, 1}, {3, 0, 1}, result, Near::FROM));
    EXPECT_EQ(result, (Vector3{0, 0.05f, 1}));
    // The same segment crosses the edges at x = 0 and x = 2. Measured from its start at x = -1 the
    // first is nearer, measured from its end at x = 3 the second is, so the two answers differ by
    // the asked end alone.
    ASSERT_TRUE(zone.IntersectionPoint({-1, 0, 1}, {3, 0, 1}, result, Near::TO));
    EXPECT_EQ(result, (Vector3{2, 0.05f, 1}));
    // Both ends are inside and no edge is reached. The call returns false yet still writes the
    // result, so a caller must go by the return value to know whether the point is a crossing.
    EXPECT_FALSE(zone.IntersectionPoint({0.5f, 0, 0.5f}, {1.5f, 0, 1.5f}, result, Near::FROM));
    EXPECT_EQ(result, (Vector3{1.5f, 0.05f, 1.5f})) << "no crossing: the far end, lifted";
}

TEST_F(Zones, AuthoredClockwiseTrianglesAreTurnedRoundWithAWarning) {
    // Capturing has to begin before the zone is made, because the warning is logged while the zone
    // wakes.
    engine::LogCapture log;
    // From (0, 0) to (0, 2) to (2, 0) the cross product is 0 * 0 - 2 * 2 = -4, so the turn is
    // clockwise. The outline is empty, which shows that containment rests on the triangles alone.
    PolygonZone& zone = Authored("Backwards", {}, {{{0, 0, 0}, {0, 0, 2}, {2, 0, 0}}});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "PolygonZone 'Backwards'"));
    EXPECT_TRUE(IsCounterClockwise(zone.polygonTriangles.front()));
    EXPECT_TRUE(zone.Contains({0.5f, 0, 0.5f}));
}

TEST_F(Zones, AZoneWithoutTrianglesIsTriangulatedFromItsOutline) {
    PolygonZone& zone = Square("Outline only", false);
    // Four corners cut into two triangles. The zone has filled its own list by the time Authored
    // returns, with no frame run.
    ASSERT_EQ(zone.polygonTriangles.size(), 2u);
    for (const PolygonZone::Triangle& t : zone.polygonTriangles) {
        EXPECT_TRUE(IsCounterClockwise(t));
    }
    EXPECT_TRUE(zone.Contains({1, 0, 1}));
    EXPECT_FALSE(zone.Contains({2.01f, 0, 1}));
}

TEST(ZoneTriangulationTest, CutsOutlinesOfEitherTurnIntoCounterClockwiseTriangles) {
    struct Case {
        const char* name;
        std::vector<Vector3> outline;
        std::vector<Vector3> inside;
        std::vector<Vector3> outside;
    };
    // The square is listed clockwise and the L counter-clockwise, so both turns are covered. The L
    // has an inward corner at (1, 0, 1), and its outside point (2, 0, 2) lies in the notch, where
    // a cut made across that corner would cover it.
    const std::vector<Case> cases = {
        {"clockwise square",
         {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}},
         {{1, 0, 1}},
         {{3, 0, 1}}},
        {"L shape",
         {{0, 0, 0}, {3, 0, 0}, {3, 0, 1}, {1, 0, 1}, {1, 0, 3}, {0, 0, 3}},
         {{0.5f, 0, 2.5f}, {2.5f, 0, 0.5f}},
         {{2, 0, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<PolygonZone::Triangle> triangles;
        std::string error;
        ASSERT_TRUE(TriangulateZone(c.outline, triangles, error)) << c.name << ": " << error;
        // A simple outline of n corners cuts into n - 2 triangles: 2 for the square and 4 for the
        // L.
        EXPECT_EQ(triangles.size(), c.outline.size() - 2) << c.name;
        // True if at least one triangle holds the point. The inside points taken together catch
        // gaps in the cutting, the outside points catch triangles that spill over the outline.
        auto covered = [&triangles](const Vector3& p) {
            for (const auto& t : triangles) {
                if (PolygonZone::IsTriangleContainsPoint(t, p)) {
                    return true;
                }
            }
            return false;
        };
        for (const auto& t : triangles) {
            EXPECT_TRUE(IsCounterClockwise(t)) << c.name;
        }
        for (const Vector3& p : c.inside) {
            EXPECT_TRUE(covered(p)) << c.name;
        }
        for (const Vector3& p : c.outside) {
            EXPECT_FALSE(covered(p)) << c.name;
        }
    }
}

TEST_F(Zones, AnOutlineThatCannotBeCutIsReportedByNameAndContainsNothing) {
    engine::LogCapture log;
    // The edge from (0, 0) to (2, 2) and the edge from (2, 0) to (0, 2) cross at (1, 1), so the
    // outline is not a simple polygon and has no valid cutting.
    PolygonZone& zone =
        Authored("Bow tie", {{0, 0, 0}, {2, 0, 2}, {2, 0, 0}, {0, 0, 2}, {1, 0, 3}}, {});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PolygonZone 'Bow tie'"));
    // A failed cutting leaves the list empty rather than half filled, and a zone with no triangles
    // contains no point.
    EXPECT_TRUE(zone.polygonTriangles.empty());
    EXPECT_FALSE(zone.Contains({1, 0, 0.5f}));
    EXPECT_FALSE(zone.Contains({1, 0, 2.5f}));
    std::vector<PolygonZone::Triangle> triangles;
    std::string error;
    // The same outline given straight to the cutter shows its contract on failure: it returns
    // false, leaves no triangles and fills in the reason.
    EXPECT_FALSE(TriangulateZone(zone.polygonPoints, triangles, error));
    EXPECT_TRUE(triangles.empty());
    EXPECT_FALSE(error.empty());
    // Two corners are too few for a triangle, and the three corners in the next check lie on one
    // line and enclose no area.
    EXPECT_FALSE(TriangulateZone({{0, 0, 0}, {1, 0, 0}}, triangles, error));
    EXPECT_FALSE(TriangulateZone({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, triangles, error));
}

}  // namespace
