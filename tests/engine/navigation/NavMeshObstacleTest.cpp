/*
 * Checks how box obstacles change the navigation mesh and the agents walking on it, mostly on a
 * floor whose two halves join at one doorway. Turning carving on for an obstacle only marks the
 * built mesh as pending; world steps then do the cutting, so the tests place an obstacle, settle
 * and only then query. Whether the path through the doorway is complete or partial tells if it is
 * shut. An obstacle that does not carve leaves the mesh as it is and holds up or diverts the
 * agents themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "tests/engine/navigation/NavTestSupport.h"

namespace engine {
namespace {

using namespace nav_test;

// A 20 x 10 m floor split by a wall at x 9.8..10.2 with a 2 m doorway (z 4..6).
std::vector<Bounds> Doorway() {
    return {Floor(0, 0, 20, 10), Wall(9.8f, 0, 10.2f, 4), Wall(9.8f, 6, 10.2f, 10)};
}

// Fills the doorway exactly: 0.4 x 2 x 2 m centred on {10, 1, 5} covers x 9.8..10.2, y 0..2 and z
// 4..6. The reference is good only as long as the object is in the world.
NavMeshObstacle& MakeDoor(NavWorld& w, bool carving = true) {
    GameObject& o = w.GetWorld().CreateGameObject("Door", &w.GetScene());
    o.GetTransform().SetPosition({10, 1, 5});
    NavMeshObstacle& door = o.AddComponent<NavMeshObstacle>();
    door.SetSize({0.4f, 2, 2});
    door.SetCarving(carving);
    return door;
}

// CalculatePath also returns true for a path that stops short, so the status has to tell an open
// doorway from a shut one.
NavMeshPathStatus Through() {
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({5, 0, 5}, {15, 0, 5}, NavMesh::AllAreas, path));
    return path.Status();
}

// Frames until the mesh has caught up with the obstacles; the count, or -1 past `limit`.
int Settle(NavWorld& w, int limit = 20) {
    int frames = -1;
    return w.RunUntil([] { return !NavMesh::UpdatePending(); }, limit, &frames) ? frames : -1;
}

// The ways of taking a carved door out of the mesh again; each must give the complete path back.
enum class Lift { StopCarving, Disable, Destroy, Deactivate };

class NavDoorTest : public ::testing::TestWithParam<Lift> {};

TEST_P(NavDoorTest, CarvedDoorBlocksThePathUntilItIsLifted) {
    NavWorld w(Doorway());
    ASSERT_EQ(Through(), NavMeshPathStatus::PathComplete);
    NavMeshObstacle& door = MakeDoor(w);
    EXPECT_TRUE(NavMesh::UpdatePending()) << "pending as soon as it is asked for";
    EXPECT_EQ(Through(), NavMeshPathStatus::PathComplete) << "not carved before the step";
    const int carveFrames = Settle(w);
    // Less than 1 is a failure either way: 0 would mean that nothing was pending, -1 that the
    // limit ran out.
    EXPECT_GE(carveFrames, 1);
    EXPECT_EQ(Through(), NavMeshPathStatus::PathPartial);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({5, 0, 5}, {15, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_LT(path.Corners().back().x, 9.8f) << "the partial path ends before the door";

    switch (GetParam()) {
        case Lift::StopCarving:
            door.SetCarving(false);
            break;
        case Lift::Disable:
            door.SetEnabled(false);
            break;
        case Lift::Destroy:
            w.GetWorld().Destroy(&door.GetGameObject());
            break;
        case Lift::Deactivate:
            door.GetGameObject().SetActive(false);
            break;
    }
    // The first three changes must show as pending at once, before any step; for a destroyed
    // object this is not asked.
    if (GetParam() != Lift::Destroy) {
        EXPECT_TRUE(NavMesh::UpdatePending());
    }
    EXPECT_GE(Settle(w), 1);
    EXPECT_EQ(Through(), NavMeshPathStatus::PathComplete);
}

INSTANTIATE_TEST_SUITE_P(Cases, NavDoorTest,
                         ::testing::Values(Lift::StopCarving, Lift::Disable, Lift::Destroy,
                                           Lift::Deactivate));

TEST(NavMeshObstacleTest, AnObstacleThatDoesNotCarveLeavesPathsAlone) {
    NavWorld w(Doorway());
    MakeDoor(w, false);
    // Adding the component must not ask for an update even though carving is only decided
    // afterwards.
    EXPECT_FALSE(NavMesh::UpdatePending());
    w.GetWorld().RunFrames(3);
    EXPECT_EQ(Through(), NavMeshPathStatus::PathComplete);
}

TEST(NavMeshObstacleTest, ObstaclesPresentWhenTheMeshIsBuiltCarveItAtOnce) {
    // A NavWorld has its mesh as soon as it is constructed, so the world is put together by hand
    // here to have the door in place first.
    World world;
    Scene& scene = world.CreateScene("Level");
    GameObject& o = world.CreateGameObject("Door", &scene);
    o.GetTransform().SetPosition({10, 1, 5});
    NavMeshObstacle& door = o.AddComponent<NavMeshObstacle>();
    door.SetSize({0.4f, 2, 2});
    door.SetCarving(true);
    ASSERT_EQ(NavigationService::Of(world).Build(scene, TestConfig(), Geometry(Doorway())),
              NavMeshBuildStatus::Built);
    // No frame has run since the build, so the cut must have been made by the build itself.
    EXPECT_FALSE(NavMesh::UpdatePending());
    EXPECT_EQ(Through(), NavMeshPathStatus::PathPartial);
}

TEST(NavMeshObstacleTest, AMovedObstacleIsCarvedWhereItNowIs) {
    NavWorld w(Doorway());
    NavMeshObstacle& door = MakeDoor(w);
    ASSERT_GE(Settle(w), 1);
    ASSERT_EQ(Through(), NavMeshPathStatus::PathPartial);
    // Within the move threshold: nothing to do.
    door.GetTransform().SetPosition({10, 1, 5.05f});
    EXPECT_FALSE(NavMesh::UpdatePending());
    // Out of the doorway, into the open floor beside it.
    door.GetTransform().SetPosition({5, 1, 5});
    EXPECT_TRUE(NavMesh::UpdatePending());
    ASSERT_GE(Settle(w), 1);
    // Shows that the old cut was undone: if the box were carved in both places, the doorway would
    // still be shut.
    EXPECT_EQ(Through(), NavMeshPathStatus::PathComplete);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::Raycast({3, 0, 5}, {7, 0, 5}, hit, NavMesh::AllAreas));
    // The near face is at 5 - 0.2 = 4.8 and the agent radius of 0.3 moves the edge to 4.5.
    EXPECT_NEAR(hit.position.x, 5 - 0.2f - 0.3f, 0.1f) << "the box widened by the agent radius";
}

struct TurnCase {
    float yawDegrees;
    bool blocksAlongZ;  // a ray along z, 1.5 m to the side of the centre
    bool blocksAlongX;  // a ray along x, 1.5 m to the side of the centre
};

class NavObstacleTurnTest : public ::testing::TestWithParam<TurnCase> {};

// A bar 4 m long (local x) and 0.2 m thin (local z) in the open; its yaw decides which way it
// lies, as for the transform: at 90 degrees local x points along world -z.
TEST_P(NavObstacleTurnTest, TheCutFollowsTheYaw) {
    const TurnCase& k = GetParam();
    NavWorld w({Floor(0, 0, 20, 20)});
    GameObject& o = w.GetWorld().CreateGameObject("Bar", &w.GetScene());
    o.GetTransform().SetPositionAndRotation({10, 1, 10}, Quaternion::Euler(0, k.yawDegrees, 0));
    NavMeshObstacle& bar = o.AddComponent<NavMeshObstacle>();
    bar.SetSize({4, 2, 0.2f});
    bar.SetCarving(true);
    ASSERT_GE(Settle(w), 1);
    NavMeshHit hit;
    // Raycast returns true when something blocks the ray. At yaw 0 the bar covers x 8..12, so the
    // ray at x 11.5 hits it; at 90 degrees it covers only x 9.9..10.1 and the ray passes.
    EXPECT_EQ(NavMesh::Raycast({11.5f, 0, 6}, {11.5f, 0, 14}, hit, NavMesh::AllAreas),
              k.blocksAlongZ);
    // The same the other way round: z 11.5 lies within the turned bar's 8..12, but 1.4 m from the
    // bar at yaw 0.
    EXPECT_EQ(NavMesh::Raycast({6, 0, 11.5f}, {14, 0, 11.5f}, hit, NavMesh::AllAreas),
              k.blocksAlongX);
}

// The bar is symmetric about its centre, so 90 and -90 degrees lay it the same way and expect the
// same answers.
INSTANTIATE_TEST_SUITE_P(Cases, NavObstacleTurnTest,
                         ::testing::Values(TurnCase{0, true, false}, TurnCase{90, false, true},
                                           TurnCase{-90, false, true}));

// A door closes and locks in front of a walking guard, is unlocked but stays closed, and opens.
TEST(NavMeshObstacleTest, AGuardWaitsAtALockedOrClosedDoorAndGoesOnWhenItOpens) {
    NavWorld w(Doorway());
    NavMeshAgent& guard = w.AddAgent("Guard", {4, 0, 5});
    GameObject& o = guard.GetGameObject();
    ASSERT_TRUE(guard.SetDestination({16, 0, 5}));
    w.GetWorld().RunFrames(15);
    // The guard must still be short of the doorway when the door appears, or the rest of the test
    // proves nothing.
    ASSERT_LT(o.GetTransform().Position().x, 8.0f);
    // Steps the world and returns the largest x reached, not the last one, so a guard that enters
    // the doorway and backs out again is noticed too.
    const auto furthestIn = [&](int frames) {
        float furthest = 0;
        for (int i = 0; i < frames; ++i) {
            w.GetWorld().Step(1.0f / 30);
            furthest = std::max(furthest, o.GetTransform().Position().x);
        }
        return furthest;
    };
    NavMeshObstacle& door = MakeDoor(w);  // locked: carving
    // 150 steps of 1/30 s are 5 s, ample time to reach the wall, whose near face is at x 9.8.
    EXPECT_LT(furthestIn(150), 9.6f) << "never into the carved doorway";
    EXPECT_EQ(guard.PathStatus(), NavMeshPathStatus::PathPartial);

    // The obstacle stays enabled, so the mesh opens again while the box itself still stops the
    // agent.
    door.SetCarving(false);  // unlocked, still closed: the path goes through, the body cannot
    EXPECT_LT(furthestIn(90), 9.6f) << "does not walk through the closed door";
    EXPECT_EQ(guard.PathStatus(), NavMeshPathStatus::PathComplete);

    // SetDestination is not called again: the guard must go on by itself to the destination it was
    // given before the door closed.
    door.SetEnabled(false);  // opened
    ASSERT_TRUE(w.RunUntil(
        [&] {
            return Vector3::Distance(o.GetTransform().Position(), {16, 0, 5}) < 1e-3f;
        },
        200));
}

TEST(NavMeshObstacleTest, AgentsSteerAroundAnObstacleThatDoesNotCarve) {
    NavWorld w({Floor(0, 0, 20, 20)});
    GameObject& crate = w.GetWorld().CreateGameObject("Crate", &w.GetScene());
    crate.GetTransform().SetPosition({10, 0.5f, 10});
    crate.AddComponent<NavMeshObstacle>();  // 1 m cube, not carving
    NavMeshAgent& guard = w.AddAgent("Guard", {4, 0, 10});
    GameObject& o = guard.GetGameObject();
    guard.SetRadius(0.3f);
    // Start, crate and target share z = 10, so the straight way leads through the crate and the
    // guard has to swerve.
    ASSERT_TRUE(guard.SetDestination({16, 0, 10}));
    float closest = 100;
    ASSERT_TRUE(w.RunUntil(
        [&] {
            const Vector3 p = o.GetTransform().Position();
            // Distance on the ground from the guard's centre to the crate: on each axis whatever
            // exceeds the half width of 0.5, or 0 within it. At x 9, z 10.9 this gives 0.5 and
            // 0.4, so about 0.64 m.
            const float dx = std::max(std::fabs(p.x - 10) - 0.5f, 0.0f);
            const float dz = std::max(std::fabs(p.z - 10) - 0.5f, 0.0f);
            // Updated inside the condition, so the minimum covers the whole walk and not just its
            // end.
            closest = std::min(closest, std::hypot(dx, dz));
            return Vector3::Distance(p, {16, 0, 10}) < 1e-3f;
        },
        300));
    EXPECT_GT(closest, 0.29f) << "kept its body (0.3 m) off the crate";
}

}  // namespace
}  // namespace engine
