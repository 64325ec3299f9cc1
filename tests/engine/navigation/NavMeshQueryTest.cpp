/*
 * Asks the static path, nearest-point and ray queries about floors with known measurements, so
 * that the expected points can be worked out by hand. Most tests build a NavWorld from the
 * wall-and-room fixture, query it and compare the status, corners or hit. Query ends are snapped
 * to the mesh first: a path to a target close to it is complete, one further off is partial, and
 * beyond that there is no path. The case tables keep to both sides of these limits, and the area
 * test lays its own floor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/navigation/NavMesh.h"
#include "tests/engine/navigation/NavTestSupport.h"

namespace engine {
namespace {

using namespace nav_test;

// Leaves out the height, which the path test checks separately for each corner.
float Distance2D(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST(NavMeshQueryTest, PathAroundWallIsCompleteAndTurnsAtTheWallEnd) {
    NavWorld w(WallAndRoom());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({5, 0, 2}, {15, 0, 6}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    const auto& c = path.Corners();
    // Start, one corner on each side of the wall's end, and target. Asserted, as c[1] and c[2] are
    // read below.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_LT(Vector3::Distance(c.front(), {5, 0, 2}), 1e-3f);
    EXPECT_LT(Vector3::Distance(c.back(), {15, 0, 6}), 1e-3f);
    // The wall (x 9.8..10.2, up to z 7) is passed at its end, kept 0.3 m clear (the corners
    // of the eroded edge are cut, so they lie within a cell or two of the ideal ones).
    EXPECT_LT(Distance2D(c[1], {9.5f, 0, 7.3f}), 0.25f);
    EXPECT_LT(Distance2D(c[2], {10.5f, 0, 7.3f}), 0.25f);
    for (const Vector3& corner : c) {
        EXPECT_NEAR(corner.y, 0.0f, 0.01f) << "floors at 0 give corners at 0";
    }
    // Two slanted legs and the 1 m from x 9.5 to 10.5 past the wall's end: about 6.95 + 1 + 4.68 =
    // 12.64 m.
    const float ideal = Vector3::Distance({5, 0, 2}, {9.5f, 0, 7.3f}) + 1.0f +
                        Vector3::Distance({10.5f, 0, 7.3f}, {15, 0, 6});
    EXPECT_NEAR(path.Length(), ideal, 0.3f);
}

struct EndCase {
    const char* name;
    Vector3 target;
    NavMeshPathStatus status;
    float endGap;  // distance from the last corner to the target; < 0: more than 1 m
};

class NavMeshPathEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(NavMeshPathEndTest, StatusFollowsTheSnappingTolerance) {
    const EndCase& k = GetParam();
    NavWorld w(WallAndRoom());
    NavMeshPath path;
    // True for partial paths too; only an end that cannot be snapped at all makes the query fail.
    ASSERT_TRUE(NavMesh::CalculatePath({5, 0, 2}, k.target, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), k.status);
    // Height counts in the gap. A target raised by 0.3 leaves 0.3, as the path ends on the floor
    // below it; z 0.35 leaves 0.4 - 0.35 = 0.05 to the walkable edge; x 20.8 leaves 20.8 - 19.6 =
    // 1.2.
    const float gap = Vector3::Distance(path.Corners().back(), k.target);
    // No real distance is negative, so the sign marks the closed room, where only a clear gap is
    // asked for and not an exact end point.
    if (k.endGap < 0) {
        EXPECT_GT(gap, 1.0f);
    } else {
        EXPECT_NEAR(gap, k.endGap, 0.03f);
    }
}

// The floor's walkable edge lies 0.4 m inside its border (the agent radius, and the cell at the
// border which is a ledge): z = 0.4 along the near side, x = 19.6 at the far end.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshPathEndTest,
    ::testing::Values(
        EndCase{"OnTheMesh", {15, 0, 6}, NavMeshPathStatus::PathComplete, 0},
        EndCase{
            "RaisedWithinVerticalTolerance", {15, 0.3f, 6}, NavMeshPathStatus::PathComplete, 0.3f},
        EndCase{
            "RaisedBeyondVerticalTolerance", {15, 0.8f, 6}, NavMeshPathStatus::PathPartial, 0.8f},
        EndCase{"JustOffTheEdge", {5, 0, 0.35f}, NavMeshPathStatus::PathComplete, 0.05f},
        EndCase{"FurtherOffTheEdge", {5, 0, 0.2f}, NavMeshPathStatus::PathPartial, 0.2f},
        EndCase{"BeyondTheFloor", {20.8f, 0, 5}, NavMeshPathStatus::PathPartial, 1.2f},
        EndCase{"InsideTheClosedRoom", {16, 0, 2.5f}, NavMeshPathStatus::PathPartial, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavMeshQueryTest, EndsThatCannotBeSnappedGiveNoPath) {
    NavWorld w(WallAndRoom());
    NavMeshPath path;
    // Filled beforehand to show that a failed query wipes the old status and corners instead of
    // leaving them for the caller to follow.
    path.Assign(NavMeshPathStatus::PathComplete, {{1, 0, 1}});
    // x 23 is 3.4 m past the walkable edge at 19.6; at 1.2 m past it a partial path is still
    // given.
    EXPECT_FALSE(NavMesh::CalculatePath({5, 0, 2}, {23, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.Corners().empty());
    // Here the start fails, 3 m above the floor, although the target is on the mesh.
    EXPECT_FALSE(NavMesh::CalculatePath({5, 3, 2}, {15, 0, 6}, NavMesh::AllAreas, path));
    // No polygon admitted by the mask.
    EXPECT_FALSE(NavMesh::CalculatePath({5, 0, 2}, {15, 0, 6}, 1 << 3, path));
}

TEST(NavMeshQueryTest, NoMeshMeansNoAnswers) {
    World world;
    NavMeshPath path;
    NavMeshHit hit;
    // The queries are static, so this also shows that no mesh is left over from an earlier test.
    EXPECT_FALSE(NavMesh::Exists());
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5, NavMesh::AllAreas));
    // With no mesh the ray counts as blocked where it starts, so false can be relied on to mean a
    // clear way.
    EXPECT_TRUE(NavMesh::Raycast({0, 0, 0}, {1, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_EQ(hit.position, Vector3(0, 0, 0));
}

struct SampleCase {
    const char* name;
    Vector3 point;
    float maxDistance;
    bool found;
    // Compared only when found is true; the other cases leave it empty.
    Vector3 expected;
};

class NavMeshSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(NavMeshSampleTest, FindsTheNearestPointWithinTheDistance) {
    const SampleCase& k = GetParam();
    NavWorld w(WallAndRoom());
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(k.point, hit, k.maxDistance, NavMesh::AllAreas), k.found);
    // The flag in the hit must agree with the return value, on failure as well.
    EXPECT_EQ(hit.hit, k.found);
    if (k.found) {
        EXPECT_LT(Vector3::Distance(hit.position, k.expected), 0.02f);
        EXPECT_NEAR(hit.distance, Vector3::Distance(k.point, k.expected), 0.02f);
        // The mask is a bit made from the area's index, not the index itself.
        EXPECT_EQ(hit.mask, 1 << NavMeshAreas::Walkable);
    }
}

// The point {9.9, 0, 3} lies 0.4 m from the walkable edge at x 9.5, hence found within 1.0 but not
// within 0.35. A distance of 0 finds nothing even for a point on the floor, and NaN, for which
// ordered comparisons are false, must count as not found.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshSampleTest,
    ::testing::Values(
        SampleCase{"AboveTheFloorWithin", {5, 1, 5}, 1.5f, true, {5, 0, 5}},
        SampleCase{"AboveTheFloorBeyond", {5, 1, 5}, 0.9f, false, {}},
        SampleCase{"InsideTheWallWithin", {9.9f, 0, 3}, 1.0f, true, {9.5f, 0, 3}},
        SampleCase{"InsideTheWallBeyond", {9.9f, 0, 3}, 0.35f, false, {}},
        SampleCase{"ZeroDistance", {5, 0, 5}, 0.0f, false, {}},
        SampleCase{"NotANumber", {5, 0, 5}, std::numeric_limits<float>::quiet_NaN(), false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavMeshQueryTest, RayStopsAtTheWallAndPassesBesideIt) {
    NavWorld w(WallAndRoom());
    NavMeshHit hit;
    // The ray stops at the wall's clearance, 9.8 - 0.3 = 9.5, after 9.5 - 5 = 4.5 m, with the
    // normal pointing back towards the start.
    EXPECT_TRUE(NavMesh::Raycast({5, 0, 2}, {15, 0, 2}, hit, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, 9.5f, 0.02f);
    EXPECT_NEAR(hit.position.z, 2.0f, 0.02f);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.01f);
    EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
    EXPECT_LT(Vector3::Distance(hit.normal, {-1, 0, 0}), 1e-3f);

    // z 8 is beyond the wall's end at 7 and its clearance. The hit is filled in without an
    // obstacle too: the ray's end and its full length of 7 m.
    EXPECT_FALSE(NavMesh::Raycast({5, 0, 8}, {12, 0, 8}, hit, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_LT(Vector3::Distance(hit.position, {12, 0, 8}), 0.01f);
    EXPECT_NEAR(hit.distance, 7.0f, 0.01f);

    // A start that cannot be snapped stops the ray where it begins.
    EXPECT_TRUE(NavMesh::Raycast({5, 3, 2}, {6, 0, 2}, hit, NavMesh::AllAreas));
    // The start comes back as it was given, height included, and is not moved to the floor.
    EXPECT_EQ(hit.position, Vector3(5, 3, 2));
}

TEST(NavMeshQueryTest, AreaMasksAdmitOnlyTheirAreas) {
    // A 14 x 4 m strip of area 0 with a 2 m band of area 2 across it (x 6..8) and a patch of
    // not-walkable floor (x 2..3, z 1..3) with walkable floor on either side of it.
    NavMeshBuildInput input;
    // The pieces leave out the patch and the band, so the boxes do not overlap and each spot of
    // floor has a single area.
    for (const Bounds& b : {Floor(0, 0, 2, 4), Floor(2, 0, 3, 1), Floor(2, 3, 3, 4),
                            Floor(3, 0, 6, 4), Floor(8, 0, 14, 4)}) {
        input.AddBox(b);
    }
    input.AddBox(Floor(6, 0, 8, 4), 2);
    input.AddBox(Floor(2, 1, 3, 3), NavMeshAreas::NotWalkable);
    World world;
    Scene& scene = world.CreateScene("Bands");
    ASSERT_EQ(NavigationService::Of(world).Build(scene, TestConfig(), input),
              NavMeshBuildStatus::Built);

    NavMeshPath path;
    // The way past the patch is narrow: the floor's edge takes 0.4 m and the patch's clearance 0.3
    // m, which leaves about z 0.4..0.7 and its mirror image.
    ASSERT_TRUE(NavMesh::CalculatePath({1, 0, 2}, {12, 0, 2}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    // Clears bit 2 alone, so the other areas stay admitted. The band spans the full depth of the
    // strip, so without it the far side cannot be reached.
    const int withoutBand = NavMesh::AllAreas & ~(1 << 2);
    ASSERT_TRUE(NavMesh::CalculatePath({1, 0, 2}, {12, 0, 2}, withoutBand, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);
    EXPECT_LT(path.Corners().back().x, 6.05f);

    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({7, 0, 2}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, 1 << 2);
    ASSERT_TRUE(NavMesh::SamplePosition({6.5f, 0, 2}, hit, 1.0f, withoutBand));
    // The band is walkable floor, so unlike at a wall its border at x 6 is not moved back by the
    // agent radius.
    EXPECT_NEAR(hit.position.x, 6.0f, 0.02f);
    // The not-walkable patch is a hole, kept clear by the agent radius.
    EXPECT_TRUE(NavMesh::Raycast({0.5f, 0, 2}, {5, 0, 2}, hit, NavMesh::AllAreas));
    // 2 - 0.3 = 1.7.
    EXPECT_NEAR(hit.position.x, 1.7f, 0.1f);
}

}  // namespace
}  // namespace engine
