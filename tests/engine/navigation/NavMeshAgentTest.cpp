/*
 * Runs NavMeshAgents through their life on a mesh: asking for a destination, walking, braking,
 * arriving, being disabled, warped, shifted or given a velocity. SetDestination only accepts or
 * refuses a target; the path itself appears in the next frame, so tests that follow a path run
 * frames before they read it. Expected positions follow from a step of 1/30 s. The fixture tests
 * use a corridor with its centre line at z = 1.5, and the last two use a wall and a closed room
 * for detours and partial paths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/navigation/NavMeshAgent.h"
#include "tests/engine/navigation/NavTestSupport.h"

namespace engine {
namespace {

using namespace nav_test;

// The test framework builds a new fixture for each test, so world, clock and agents do not carry
// over; a changed time scale stays in its own test.
class NavAgentTest : public ::testing::Test {
protected:
    NavAgentTest() : w_(Corridor()) {}

    NavMeshAgent& MakeAgent(const Vector3& at, const char* name = "Agent") {
        return w_.AddAgent(name, at);
    }
    Vector3 PositionOf(const NavMeshAgent& a) { return a.GetTransform().Position(); }
    void Frames(int n) { w_.GetWorld().RunFrames(n); }

    NavWorld w_;
};

TEST_F(NavAgentTest, WalksTheCorridorInTheExpectedNumberOfFrames) {
    NavMeshAgent& agent = MakeAgent({1, 0, 1.5f});
    agent.SetSpeed(3);
    agent.SetAcceleration(1000);  // at full speed from the first step
    // Braking would slow the last metres and break the even 0.1 m per frame that the count rests
    // on.
    agent.SetAutoBraking(false);
    ASSERT_TRUE(agent.SetDestination({11, 0, 1.5f}));
    // 10 m at 3 m/s in steps of 1/30 s: 0.1 m per frame, 100 frames.
    Frames(99);
    EXPECT_NEAR(PositionOf(agent).x, 10.9f, 1e-3f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_NEAR(agent.RemainingDistance(), 0.1f, 1e-3f);
    Frames(1);
    EXPECT_LT(Vector3::Distance(PositionOf(agent), {11, 0, 1.5f}), 1e-3f);
    Frames(10);
    EXPECT_LT(Vector3::Distance(PositionOf(agent), {11, 0, 1.5f}), 1e-3f) << "no overshoot";
    EXPECT_TRUE(agent.HasPath()) << "the path stays after arrival";
    EXPECT_NEAR(agent.RemainingDistance(), 0.0f, 1e-3f);
    EXPECT_EQ(agent.Velocity(), Vector3::Zero());
}

// Speeding up to 3 m/s at 8 m/s^2 takes 0.375 s and covers 0.5625 m, and braking the same again,
// so full speed is reached well within the 10 m. The expected time is 3.708 s, about 111 frames,
// with 4 to spare either way.
TEST_F(NavAgentTest, AcceleratesAndBrakesToStopAtTheDestination) {
    NavMeshAgent& agent = MakeAgent({1, 0, 1.5f});
    agent.SetSpeed(3);
    agent.SetAcceleration(8);
    ASSERT_TRUE(agent.SetDestination({11, 0, 1.5f}));
    float maxX = 0;
    float maxSpeed = 0;
    float maxChange = 0;
    Vector3 previous = agent.Velocity();
    int frames = 0;
    ASSERT_TRUE(w_.RunUntil(
        [&] {
            maxX = std::max(maxX, PositionOf(agent).x);
            maxSpeed = std::max(maxSpeed, agent.Velocity().Magnitude());
            maxChange = std::max(maxChange, (agent.Velocity() - previous).Magnitude());
            previous = agent.Velocity();
            return Vector3::Distance(PositionOf(agent), {11, 0, 1.5f}) < 1e-3f;
        },
        200, &frames));
    EXPECT_LE(maxX, 11.0f + 1e-3f);
    EXPECT_NEAR(maxSpeed, 3.0f, 1e-3f);
    // Speeding up and braking at 8 m/s^2 adds 3/8 s to the 10/3 s at full speed.
    EXPECT_NEAR(frames, (10.0f / 3 + 3.0f / 8) * 30, 4);
    // The velocity changes by at most acceleration x step (the last, clamped step aside).
    EXPECT_LE(maxChange, 8.0f / 30 + 0.5f);
}

TEST_F(NavAgentTest, StopsAtTheStoppingDistance) {
    NavMeshAgent& agent = MakeAgent({1, 0, 1.5f});
    agent.SetStoppingDistance(1.5f);
    ASSERT_TRUE(agent.SetDestination({11, 0, 1.5f}));
    Frames(200);
    EXPECT_NEAR(PositionOf(agent).x, 9.5f, 0.05f);
    EXPECT_NEAR(agent.RemainingDistance(), 1.5f, 0.05f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_LT(agent.Velocity().Magnitude(), 1e-3f);
}

TEST_F(NavAgentTest, PathIsPendingUntilTheNavigationStep) {
    NavMeshAgent& agent = MakeAgent({1, 0, 1.5f});
    ASSERT_TRUE(agent.SetDestination({8, 0, 1.5f}));
    EXPECT_TRUE(agent.PathPending());
    EXPECT_FALSE(agent.HasPath());
    // Infinity while the path is pending keeps a check like remaining < threshold from passing too
    // early. After ResetPath the value is 0 instead, so such a check needs HasPath as well.
    EXPECT_EQ(agent.RemainingDistance(), std::numeric_limits<float>::infinity());
    Frames(1);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
    const NavMeshPath& path = agent.Path();
    ASSERT_GE(path.Corners().size(), 2u);
    // The frame that finds the path also moves the agent, and the first corner follows it, so the
    // comparison is with the present position and not with the start.
    EXPECT_LT(Vector3::Distance(path.Corners().front(), PositionOf(agent)), 1e-3f);
    EXPECT_LT(Vector3::Distance(path.Corners().back(), {8, 0, 1.5f}), 1e-3f);
    EXPECT_NEAR(agent.RemainingDistance(), 8 - PositionOf(agent).x, 1e-3f);
    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    EXPECT_TRUE(agent.Path().Corners().empty());
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
}

TEST_F(NavAgentTest, RefusesDestinationsItCannotUse) {
    NavMeshAgent& agent = MakeAgent({1, 0, 1.5f});
    ASSERT_TRUE(agent.SetDestination({8, 0, 1.5f}));
    Frames(1);
    // No mesh within the snapping box of the target: refused, the current path stays.
    EXPECT_FALSE(agent.SetDestination({8, 0, 8}));
    EXPECT_TRUE(agent.HasPath());
    EXPECT_FALSE(agent.PathPending());
    EXPECT_EQ(agent.Destination(), Vector3(8, 0, 1.5f));
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.SetDestination({5, 0, 1.5f}));

    // Set up before the agent is made, so that a warning counts whether it is logged on creation
    // or on SetDestination.
    LogCapture log;
    NavMeshAgent& far = MakeAgent({40, 0, 40}, "Far");
    EXPECT_FALSE(far.IsOnNavMesh());
    EXPECT_FALSE(far.SetDestination({5, 0, 1.5f}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Far'"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "one warning, not one per call";
}

TEST_F(NavAgentTest, ReenablingSnapsToTheMeshAtTheTransformPose) {
    NavMeshAgent& agent = MakeAgent({1, 0, 1.5f});
    ASSERT_TRUE(agent.SetDestination({15, 0, 1.5f}));
    Frames(10);
    // A restore: the agent off, the pose written, the agent on again.
    agent.SetEnabled(false);
    Transform& t = agent.GetTransform();
    // 0.3 m above the floor and 0.1 m past the edge of the mesh at z = 2.7, so enabling has to
    // correct both.
    t.SetPositionAndRotation({6, 0.3f, 2.8f}, Quaternion::Euler(0, 90, 0));
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasPath()) << "disabling clears the path";
    EXPECT_EQ(agent.Velocity(), Vector3::Zero());
    // Lowered onto the floor and moved out of the 0.3 m margin along the wall.
    EXPECT_LT(Vector3::Distance(PositionOf(agent), {6, 0, 2.7f}), 0.02f);
    EXPECT_LT(Quaternion::Angle(t.Rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
    Frames(5);
    EXPECT_LT(Vector3::Distance(PositionOf(agent), {6, 0, 2.7f}), 0.02f) << "stands still";
}

TEST_F(NavAgentTest, MovingTheTransformPlacesTheAgentAndKeepsItsDestination) {
    NavMeshAgent& agent = MakeAgent({1, 0, 1.5f});
    ASSERT_TRUE(agent.SetDestination({4, 0, 1.5f}));
    Frames(5);
    // Written while the agent is enabled, unlike the restore above: the jump counts as a placement
    // and the destination at x = 4 survives, so the agent has to walk back 8 m.
    agent.GetTransform().SetPosition({12, 0, 1.5f});
    Frames(1);
    EXPECT_LT(PositionOf(agent).x, 12.0f) << "turned back towards its destination";
    Frames(150);
    EXPECT_LT(Vector3::Distance(PositionOf(agent), {4, 0, 1.5f}), 1e-3f);
}

TEST_F(NavAgentTest, WarpPlacesOnTheMeshAndClearsThePath) {
    NavMeshAgent& agent = MakeAgent({1, 0, 1.5f});
    ASSERT_TRUE(agent.SetDestination({15, 0, 1.5f}));
    Frames(3);
    // z = 9 is far outside the corridor, and the refused call must leave the path alone. The next
    // one, 1 m above the floor, lands on it and drops the path.
    EXPECT_FALSE(agent.Warp({5, 0, 9}));
    EXPECT_TRUE(agent.HasPath()) << "a failed warp changes nothing";
    EXPECT_TRUE(agent.Warp({5, 1, 1}));
    EXPECT_LT(Vector3::Distance(PositionOf(agent), {5, 0, 1}), 0.02f);
    EXPECT_FALSE(agent.HasPath());
    Frames(5);
    EXPECT_LT(Vector3::Distance(PositionOf(agent), {5, 0, 1}), 0.02f);
}

TEST_F(NavAgentTest, WrittenVelocityMovesWithoutAPathUntilChanged) {
    NavMeshAgent& agent = MakeAgent({5, 0, 1.5f});
    for (int i = 0; i < 30; ++i) {
        // Writing the same velocity in each frame must not add up: 30 frames of 2/30 m give 2 m,
        // from 5 to 7.
        agent.SetVelocity({2, 0, 0});
        Frames(1);
    }
    EXPECT_NEAR(PositionOf(agent).x, 7.0f, 1e-3f);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.Velocity(), Vector3(2, 0, 0));
    Frames(15);
    EXPECT_NEAR(PositionOf(agent).x, 8.0f, 1e-3f) << "kept without further writes";
    EXPECT_EQ(agent.Velocity(), Vector3(2, 0, 0));
    agent.SetVelocity({0, 0, -0.6f});
    Frames(1);
    EXPECT_NEAR(PositionOf(agent).x, 8.0f, 1e-3f) << "a new velocity replaces the old one";
    EXPECT_NEAR(PositionOf(agent).z, 1.5f - 0.02f, 1e-4f);
    agent.SetVelocity(Vector3::Zero());
    Frames(5);
    EXPECT_EQ(agent.Velocity(), Vector3::Zero());
    EXPECT_NEAR(PositionOf(agent).z, 1.5f - 0.02f, 1e-4f) << "zero stands it still";
    // Steering into a wall slides along the mesh edge and stays on the mesh.
    for (int i = 0; i < 30; ++i) {
        // One second at 3 m/s in z would end near 4.5, beyond the mesh; z stops at 2.7 while x
        // still gains.
        agent.SetVelocity({1, 0, 3});
        Frames(1);
    }
    EXPECT_NEAR(PositionOf(agent).z, 2.7f, 0.02f);
    EXPECT_GT(PositionOf(agent).x, 8.0f);
}

TEST_F(NavAgentTest, MoveShiftsAtOnceWithinTheMesh) {
    NavMeshAgent& agent = MakeAgent({5, 0, 1.5f});
    agent.Move({0.5f, 0, 0});
    EXPECT_LT(Vector3::Distance(PositionOf(agent), {5.5f, 0, 1.5f}), 1e-3f);
    // No frame runs between Move and the check. 5 m would lead to z = 6.5, so the shift is cut at
    // the mesh edge.
    agent.Move({0, 0, 5});
    EXPECT_NEAR(PositionOf(agent).z, 2.7f, 0.02f);
}

TEST_F(NavAgentTest, TurnsTowardsItsVelocityOnlyWhenAskedTo) {
    NavMeshAgent& turning = MakeAgent({1, 0, 1});
    NavMeshAgent& fixed = MakeAgent({1, 0, 2});
    fixed.SetUpdateRotation(false);
    ASSERT_TRUE(turning.SetDestination({15, 0, 1}));
    ASSERT_TRUE(fixed.SetDestination({15, 0, 2}));
    Frames(45);  // 1.5 s at 120 degrees/s turns a full 90 degrees
    EXPECT_LT(Vector3::Angle(turning.GetTransform().Forward(), Vector3::Right()), 1.0f);
    EXPECT_LT(Vector3::Angle(fixed.GetTransform().Forward(), Vector3::Forward()), 1e-3f);
}

TEST_F(NavAgentTest, NothingMovesAtTimeScaleZero) {
    NavMeshAgent& agent = MakeAgent({1, 0, 1.5f});
    ASSERT_TRUE(agent.SetDestination({15, 0, 1.5f}));
    // Stopping the clock does not stop the path search: the path is there after the frames, only
    // the movement is zero.
    w_.GetWorld().GetClock().SetTimeScale(0);
    Frames(10);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_LT(Vector3::Distance(PositionOf(agent), {1, 0, 1.5f}), 1e-4f);
}

TEST(NavAgentAroundWallTest, FollowsThePathAroundTheWall) {
    NavWorld w(WallAndRoom());
    NavMeshAgent& agent = w.AddAgent("Guard", {5, 0, 2});
    GameObject& o = agent.GetGameObject();
    agent.SetRadius(0.3f);
    ASSERT_TRUE(agent.SetDestination({15, 0, 6}));
    bool crossed = false;
    ASSERT_TRUE(w.RunUntil(
        [&] {
            const Vector3 p = o.GetTransform().Position();
            // Latched, because one frame inside the wall is enough to fail. From z = 7 on, the
            // same x range is the way round and is allowed.
            crossed = crossed || (p.x > 9.5f && p.x < 10.5f && p.z < 7.0f);
            return Vector3::Distance(p, {15, 0, 6}) < 1e-3f;
        },
        300));
    EXPECT_FALSE(crossed) << "never through the wall";
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
}

TEST(NavAgentAroundWallTest, StandsStillAtTheEndOfAPartialPath) {
    NavWorld w(WallAndRoom());
    NavMeshAgent& agent = w.AddAgent("Guard", {5, 0, 2});
    GameObject& o = agent.GetGameObject();
    ASSERT_TRUE(agent.SetDestination({16, 0, 2.5f}));  // inside the closed room
    // Long enough to reach the end of the partial path; the ten frames after the first check show
    // that the agent does not drift away from it.
    w.GetWorld().RunFrames(300);
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_TRUE(agent.HasPath());
    const Vector3 end = agent.Path().Corners().back();
    EXPECT_LT(Vector3::Distance(o.GetTransform().Position(), end), 1e-3f);
    w.GetWorld().RunFrames(10);
    EXPECT_LT(Vector3::Distance(o.GetTransform().Position(), end), 1e-3f);
    EXPECT_EQ(agent.Velocity(), Vector3::Zero());
}

}  // namespace
}  // namespace engine
