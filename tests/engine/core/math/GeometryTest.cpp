/*
 * Pins down the edge rules and results of rectangles, boxes, rays and planes. The shapes treat
 * their borders differently: a Rect leaves out its maximum edges, while Bounds includes all its
 * faces and counts touching as intersecting. Failed queries differ as well, since a box leaves the
 * output distance alone on a miss and a plane still writes it. Callers rely on these differences,
 * so the tables place many cases exactly on a border.
 */
#include <gtest/gtest.h>

#include "MathTestSupport.h"
#include "engine/core/math/Bounds.h"
#include "engine/core/math/Plane.h"
#include "engine/core/math/Ray.h"
#include "engine/core/math/Rect.h"

namespace engine {
namespace {

using test::Near;

TEST(MathRect, ContainsIncludesMinimumEdgesOnly) {
    struct Case {
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {{{0, 0}, true},        {{5, 2.5f}, true},    {{9.999f, 4.999f}, true},
                          {{10, 0}, false},      {{0, 5}, false},      {{10, 5}, false},
                          {{-0.001f, 1}, false}, {{3, -0.001f}, false}};
    const Rect rect{0, 0, 10, 5};
    // The same area described from the opposite corner with negative sizes.
    const Rect flipped{10, 5, -10, -5};
    // Both rectangles cover x from 0 to 10 and y from 0 to 5, so negative sizes must not change
    // which edges count as minimum.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.ToString());
        EXPECT_EQ(rect.Contains(c.point), c.inside);
        EXPECT_EQ(flipped.Contains(c.point), c.inside);
    }
    // With no size the minimum edge is also the excluded maximum edge, so even the corner is
    // outside.
    EXPECT_FALSE(Rect(0, 0, 0, 0).Contains({0, 0}));
}

TEST(MathRect, OverlapsNeedsSharedArea) {
    struct Case {
        Rect other;
        bool overlaps;
    };
    const Rect base{0, 0, 4, 4};
    // Shared edges don't count: {4, 0, 2, 2} starts where the base ends. {6, 6, -3, -3} covers 3
    // to 6 on both axes and so shares the square from 3 to 4.
    const Case cases[] = {{{2, 2, 4, 4}, true},   {{1, 1, 1, 1}, true},  {{-1, -1, 6, 6}, true},
                          {{4, 0, 2, 2}, false},  {{0, 4, 2, 2}, false}, {{5, 5, 1, 1}, false},
                          {{6, 6, -3, -3}, true}, {{-2, 1, 2, 2}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.other.x << "," << c.other.y << " " << c.other.width
                                          << "x" << c.other.height);
        EXPECT_EQ(base.Overlaps(c.other), c.overlaps);
        // Overlap must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.Overlaps(base), c.overlaps);
    }
}

TEST(MathRect, GeometryAndNormalisedCoordinates) {
    const Rect r = Rect::MinMaxRect(2, 4, 12, 9);
    EXPECT_EQ(r, Rect(2, 4, 10, 5));
    EXPECT_FLOAT_EQ(r.XMin(), 2.0f);
    EXPECT_FLOAT_EQ(r.YMin(), 4.0f);
    EXPECT_FLOAT_EQ(r.XMax(), 12.0f);
    EXPECT_FLOAT_EQ(r.YMax(), 9.0f);
    EXPECT_EQ(r.Center(), Vector2(7, 6.5f));
    EXPECT_EQ(r.Size(), Vector2(10, 5));
    EXPECT_EQ(r.Position(), Vector2(2, 4));
    // x is 2 + 0.5 * 10 = 7 and y is 4 + 1 * 5 = 9.
    EXPECT_EQ(Rect::NormalizedToPoint(r, {0.5f, 1.0f}), Vector2(7, 9));
    // Inputs are clamped to 0..1 first, so (-1, 2) acts as (0, 1).
    EXPECT_EQ(Rect::NormalizedToPoint(r, {-1.0f, 2.0f}), Vector2(2, 9));
    EXPECT_EQ(Rect::PointToNormalized(r, {4.5f, 5.0f}), Vector2(0.25f, 0.2f));
    EXPECT_EQ(Rect::PointToNormalized(r, {100, -100}), Vector2(1, 0));
    // Zero width gives 0 instead of a division by zero, while y still works out as (2 - 1) / 2.
    EXPECT_EQ(Rect::PointToNormalized(Rect(1, 1, 0, 2), {1, 2}), Vector2(0, 0.5f));
    EXPECT_FALSE(r == Rect(2, 4, 10, 5.001f));
}

TEST(MathBounds, EncapsulateGrowsJustEnough) {
    // Starts as a single point, so the origin belongs to the box before the first call.
    Bounds b{Vector3::Zero(), Vector3::Zero()};
    const Vector3 points[] = {{1, 2, 3}, {-1, 0, 0}, {0, -4, 1}, {0.5f, 0.5f, 0.5f}};
    for (const Vector3& p : points) {
        b.Encapsulate(p);
        EXPECT_TRUE(b.Contains(p));
    }
    EXPECT_EQ(b.Min(), Vector3(-1, -4, 0));
    EXPECT_EQ(b.Max(), Vector3(1, 2, 3));
    EXPECT_EQ(b.Size(), Vector3(2, 6, 3));
    EXPECT_EQ(b.center, Vector3(0, -1, 1.5f));

    // FromCenterSize takes full sizes, whereas the constructor takes half sizes; a size of 2 is
    // stored as an extent of 1.
    Bounds other = Bounds::FromCenterSize({10, 0, 0}, {2, 2, 2});
    EXPECT_EQ(other.extents, Vector3(1, 1, 1));
    b.Encapsulate(other);
    EXPECT_EQ(b.Min(), Vector3(-1, -4, -1));
    EXPECT_EQ(b.Max(), Vector3(11, 2, 3));
    // Encapsulating something already inside changes nothing.
    const Bounds before = b;
    b.Encapsulate(Vector3(0, 0, 0));
    b.Encapsulate(Bounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}});
    EXPECT_EQ(b.center, before.center);
    EXPECT_EQ(b.extents, before.extents);

    // The amount is added to the whole size, so each face moves out by half of it, here 1.
    b.Expand(2.0f);
    EXPECT_EQ(b.Min(), Vector3(-2, -5, -2));
    b.SetMinMax({0, 0, 0}, {4, 2, 6});
    EXPECT_EQ(b.center, Vector3(2, 1, 3));
    EXPECT_EQ(b.extents, Vector3(2, 1, 3));
}

TEST(MathBounds, ContainmentDistanceAndIntersection) {
    const Bounds b{{0, 0, 0}, {1, 2, 3}};
    EXPECT_TRUE(b.Contains({1, 2, 3}));
    EXPECT_TRUE(b.Contains({-1, 0, -3}));
    EXPECT_FALSE(b.Contains({1.001f, 0, 0}));
    // Each axis is clamped on its own: 5 to 1, 1 stays, -10 to -3.
    EXPECT_EQ(b.ClosestPoint({5, 1, -10}), Vector3(1, 1, -3));
    EXPECT_EQ(b.ClosestPoint({0.5f, 0.5f, 0.5f}), Vector3(0.5f, 0.5f, 0.5f));
    // The point lies 3 beyond the box in x and 4 in y, giving 9 + 16 = 25.
    EXPECT_FLOAT_EQ(b.SqrDistance({4, 6, 0}), 25.0f);
    EXPECT_FLOAT_EQ(b.SqrDistance({0, 0, 0}), 0.0f);
    // The boxes meet only in the plane x = 1, and that is enough.
    EXPECT_TRUE(b.Intersects({{2, 0, 0}, {1, 1, 1}}));
    EXPECT_TRUE(b.Intersects({{0, 0, 0}, {0.1f, 0.1f, 0.1f}}));
    EXPECT_FALSE(b.Intersects({{2.5f, 0, 0}, {1, 1, 1}}));
    EXPECT_FALSE(b.Intersects({{0, 0, 10}, {5, 5, 5}}));
}

TEST(MathBounds, IntersectRayReportsTheEntryDistance) {
    struct Case {
        Vector3 origin;
        Vector3 direction;
        bool hit;
        float distance;
    };
    const Bounds box{{0, 0, 0}, {1, 1, 1}};
    // The diagonal ray enters at (-1, -1, 0) after 4 * sqrt(2). The slopes 0.6 and 0.5 reach x =
    // -1 at y = 1.2 and y = 1, one above the box and one exactly on its edge. The direction (-2,
    // 0, 0) still gives 4, as distances are measured along a unit vector.
    const Case cases[] = {
        {{0, 0, -5}, {0, 0, 1}, true, 4.0f},          // straight at a face
        {{0, 0, -5}, {0, 0, -1}, false, 0.0f},        // pointing away
        {{0, 3, -5}, {0, 0, 1}, false, 0.0f},         // parallel, outside the slab
        {{0, 0.5f, -5}, {0, 0, 1}, true, 4.0f},       // parallel to y, inside its slab
        {{0, 0, 0}, {1, 0, 0}, true, 0.0f},           // starting inside
        {{-5, -5, 0}, {1, 1, 0}, true, 5.656854f},    // through an edge diagonally
        {{-3, 0, 0}, {1, 0.6f, 0}, false, 0.0f},      // passes above the box
        {{-3, 0, 0}, {1, 0.5f, 0}, true, 2.236068f},  // grazes the top edge: surfaces count
        {{5, 0, 0}, {-2, 0, 0}, true, 4.0f},          // unnormalised direction
        {{0, 0, -5}, {0, 0, 0}, false, 0.0f}};        // no direction at all
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin.ToString() + " along " + c.direction.ToString());
        float distance = -123.0f;
        const bool hit = box.IntersectRay(Ray(c.origin, c.direction), distance);
        EXPECT_EQ(hit, c.hit);
        // On a miss the starting value must still be there.
        EXPECT_NEAR(distance, c.hit ? c.distance : -123.0f, 1e-4f);
    }
}

TEST(MathRay, NormalisesItsDirection) {
    const Ray ray({1, 2, 3}, {0, 0, 10});
    EXPECT_EQ(ray.direction, Vector3::Forward());
    EXPECT_EQ(ray.GetPoint(2.5f), Vector3(1, 2, 5.5f));
    // A zero direction stays zero; dividing by its length would give NaN.
    EXPECT_EQ(Ray({0, 0, 0}, {0, 0, 0}).direction, Vector3::Zero());
}

TEST(MathPlane, RaycastFindsTheCrossingAhead) {
    struct Case {
        Vector3 origin;
        Vector3 direction;
        bool hit;
        float enter;
    };
    // The floor y = 2, facing up.
    const Plane floor(Vector3::Up(), Vector3(0, 2, 0));
    // The slanted ray drops 5 units over a length of 5 * sqrt(2). A ray from below hits too, so
    // the plane has no solid side. Pointing away returns false but reports -5, the crossing behind
    // the origin; a parallel ray reports 0, even when it lies in the plane.
    const Case cases[] = {
        {{0, 7, 0}, {0, -1, 0}, true, 5.0f}, {{3, 7, -1}, {0, -1, 1}, true, 7.0710678f},
        {{0, -1, 0}, {0, 1, 0}, true, 3.0f}, {{0, 7, 0}, {0, 1, 0}, false, -5.0f},
        {{0, 7, 0}, {1, 0, 0}, false, 0.0f}, {{0, 2, 0}, {1, 0, 0}, false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin.ToString() + " along " + c.direction.ToString());
        float enter = -123.0f;
        const Ray ray(c.origin, c.direction);
        EXPECT_EQ(floor.Raycast(ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
        if (c.hit) {
            EXPECT_NEAR(floor.GetDistanceToPoint(ray.GetPoint(enter)), 0.0f, 1e-5f);
        }
    }
}

TEST(MathPlane, ConstructionAndSides) {
    // The normal is the cross product of the edges from the first point to the second and third:
    // (0, 0, 1) x (1, 0, 0) = (0, 1, 0).
    const Plane fromPoints({0, 1, 0}, {0, 1, 1}, {1, 1, 0});
    EXPECT_EQ(fromPoints.normal, Vector3::Up());
    // Points on the plane satisfy dot(normal, point) + distance = 0, so a floor at y = 1 stores
    // -1.
    EXPECT_FLOAT_EQ(fromPoints.distance, -1.0f);
    EXPECT_FLOAT_EQ(fromPoints.GetDistanceToPoint({5, 4, -2}), 3.0f);
    EXPECT_TRUE(fromPoints.GetSide({0, 1.5f, 0}));
    EXPECT_FALSE(fromPoints.GetSide({0, 0.5f, 0}));
    // Reversed winding flips the normal.
    EXPECT_EQ(Plane({0, 1, 0}, {1, 1, 0}, {0, 1, 1}).normal, Vector3::Down());

    // The normal is scaled to unit length but the distance is taken as given: at z = 3 that makes
    // -3 + 3 = 0.
    const Plane wall({0, 0, -4}, 3.0f);
    EXPECT_EQ(wall.normal, Vector3::Back());
    EXPECT_FLOAT_EQ(wall.GetDistanceToPoint({0, 0, 3}), 0.0f);
    // Points on one line span no plane, and their cross product is zero.
    EXPECT_EQ(Plane({0, 0, 0}, {1, 1, 1}, {2, 2, 2}).normal, Vector3::Zero());
}

}  // namespace
}  // namespace engine
