// What a movement layer drives on an agent: steering by a written velocity, stopping and
// resuming, the speed set every frame, re-enabling at a new pose, and requests that are
// always answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/navigation/NavMeshAgent.h"
#include "tests/engine/navigation/NavTestSupport.h"

namespace engine {
namespace {

using namespace nav_test;

// The distances expected below are speed times this value, so it must equal the step that
// RunFrames uses.
constexpr float kFrame = 1.0f / 30.0f;

class NavAgentControlTest : public ::testing::Test {
protected:
    // Each test builds its own corridor mesh, so no path, speed or scene change carries over to
    // the next.
    NavAgentControlTest() : w_(Corridor()) {}

    NavMeshAgent& MakeAgent(const Vector3& at, const char* name = "Agent") {
        return w_.AddAgent(name, at);
    }
    static Vector3 PositionOf(const NavMeshAgent& a) { return a.GetTransform().Position(); }
    void Frames(int n) { w_.GetWorld().RunFrames(n); }

    NavWorld w_;
};

// ---- steering by a written velocity ----

TEST_F(NavAgentControlTest, AWrittenVelocityIsHeldToTheSpeedSetEachFrame) {
    // A movement layer writes the velocity once and then eases the speed down to stop.
    NavMeshAgent& agent = MakeAgent({3, 0, 1.5f});
    agent.SetSpeed(2);
    agent.SetVelocity({2, 0, 0});
    // The velocity stays as written once, (2, 0, 0), and the speed acts as a cap on it: at 1.5 a
    // frame covers 1.5 / 30 = 0.05 m. The second zero checks that the agent also stays at rest.
    const float speeds[] = {2.0f, 1.5f, 1.0f, 0.5f, 0.0f, 0.0f};
    for (float speed : speeds) {
        SCOPED_TRACE(speed);
        agent.SetSpeed(speed);
        const float before = PositionOf(agent).x;
        Frames(1);
        EXPECT_NEAR(PositionOf(agent).x - before, speed * kFrame, 1e-4f);
        EXPECT_NEAR(agent.Velocity().Magnitude(), speed, 1e-4f);
    }
}

TEST_F(NavAgentControlTest, ValuesThatAreNotFiniteAreRefusedAndTheAgentKeepsItsWay) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // One bad component on each axis, so a check of x alone would not be enough.
    const Vector3 bad[] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}};
    NavMeshAgent& agent = MakeAgent({3, 0, 1.5f}, "Walker");
    agent.SetSpeed(1.5f);
    agent.SetVelocity({1.5f, 0, 0});
    for (const Vector3& value : bad) {
        SCOPED_TRACE(value.x);
        LogCapture log;
        const float before = PositionOf(agent).x;
        agent.SetVelocity(value);
        agent.Move(value);
        EXPECT_FALSE(agent.SetDestination(value));
        EXPECT_FALSE(agent.Warp(value));
        // One warning for each of the four refused calls: SetVelocity, Move, SetDestination and
        // Warp.
        EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Navigation agent 'Walker': a velocity"));
        Frames(1);
        EXPECT_TRUE(PositionOf(agent).IsFinite());
        // The velocity from before the loop is still in force, so every frame covers 1.5 / 30 =
        // 0.05 m.
        EXPECT_NEAR(PositionOf(agent).x - before, 1.5f * kFrame, 1e-4f)
            << "still walking at the velocity written before";
    }
}

TEST_F(NavAgentControlTest, AWrittenVelocityMovesAStoppedAgentWithoutAPath) {
    // The player's steering: stop on the path, forget it, then steer.
    NavMeshAgent& agent = MakeAgent({3, 0, 1.5f});
    ASSERT_TRUE(agent.SetDestination({15, 0, 1.5f}));
    // Lets the agent get under way towards +x, so that the steering towards -x also has to
    // overcome movement left from the path.
    Frames(10);
    // Stopping holds back path following only. The flag is not cleared again in this test, and the
    // written velocity still moves the agent.
    agent.SetIsStopped(true);
    agent.ResetPath();
    const float from = PositionOf(agent).x;
    agent.SetVelocity({-1.5f, 0, 0});
    Frames(20);
    // 20 frames at 1.5 m/s are 1.0 m, and the tolerance of 1 mm leaves no room for a slow start:
    // the velocity applies from its first frame.
    EXPECT_NEAR(PositionOf(agent).x, from - 1.0f, 1e-3f);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(agent.PathPending());
}

TEST_F(NavAgentControlTest, SteeringOverridesAPathUntilADestinationIsSet) {
    NavMeshAgent& agent = MakeAgent({8, 0, 1.5f});
    ASSERT_TRUE(agent.SetDestination({14, 0, 1.5f}));
    // One frame is enough for the search to be answered, so a path exists before the steering
    // begins.
    Frames(1);
    const float from = PositionOf(agent).x;
    agent.SetVelocity({-2, 0, 0});
    Frames(15);
    // 15 frames at 2 m/s are 1.0 m.
    EXPECT_NEAR(PositionOf(agent).x, from - 1.0f, 1e-3f) << "away from the path's end";
    EXPECT_TRUE(agent.HasPath()) << "the path is kept";
    // The destination is the same as before; setting it again is what ends the steering and
    // returns the agent to path following.
    ASSERT_TRUE(agent.SetDestination({14, 0, 1.5f}));
    // About 6.7 s for a way of roughly 7 m, including the braking at the end.
    Frames(200);
    EXPECT_LT(Vector3::Distance(PositionOf(agent), {14, 0, 1.5f}), 1e-3f);
    EXPECT_EQ(agent.Velocity(), Vector3::Zero());
}

TEST_F(NavAgentControlTest, SteeringIntoAWallSlidesAlongItAndKeepsOnTheMesh) {
    NavMeshAgent& agent = MakeAgent({3, 0, 1.5f});
    // The length of this velocity is about 3.16. It has to stay within the agent's speed, or x
    // would be scaled down as well and miss the 4.0 expected below.
    agent.SetVelocity({1, 0, 3});
    Frames(30);
    // After one second z would be 1.5 + 3 = 4.5 without the wall, while x gains its full 1.0 m.
    // Only the part of the velocity that points into the wall is lost.
    EXPECT_NEAR(PositionOf(agent).z, 2.7f, 0.02f) << "held at the margin along the wall";
    EXPECT_NEAR(PositionOf(agent).x, 4.0f, 0.05f) << "the part along the wall is kept";
    EXPECT_TRUE(agent.IsOnNavMesh());
}

struct RotationCase {
    const char* name;
    bool steer;  // by a written velocity; else along a path
};

class NavAgentRotationTest : public ::testing::TestWithParam<RotationCase> {};

TEST_P(NavAgentRotationTest, WithRotationOffTheTransformIsNeverTurned) {
    // The parameterized suites do not derive from the corridor fixture, so each test builds its
    // own world.
    NavWorld w(Corridor());
    NavMeshAgent& agent = w.AddAgent("Agent", {3, 0, 1});
    agent.SetUpdateRotation(false);
    // This pose differs from the direction of travel in both cases, so any turning towards the
    // movement would show in the angle.
    const Quaternion pose = Quaternion::Euler(0, -30, 0);
    agent.GetTransform().SetRotation(pose);
    if (GetParam().steer) {
        agent.SetVelocity({2, 0, 1});
    } else {
        ASSERT_TRUE(agent.SetDestination({15, 0, 2}));
    }
    w.GetWorld().RunFrames(60);
    // Guards the check below: an agent that never moved would keep its rotation too. Steered, it
    // gains 60 * 2 / 30 = 4 m in x, from 3 to about 7.
    EXPECT_GT(agent.GetTransform().Position().x, 5.0f) << "it did move";
    EXPECT_LT(Quaternion::Angle(agent.GetTransform().Rotation(), pose), 1e-3f);
}

// The last argument names each case in the test output. GoogleTest requires these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NavAgentRotationTest,
                         ::testing::Values(RotationCase{"Steered", true},
                                           RotationCase{"OnAPath", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- stopping, resuming, speed ----

TEST_F(NavAgentControlTest, StoppingKeepsThePathAndResumingFollowsItOn) {
    NavMeshAgent& agent = MakeAgent({2, 0, 1.5f});
    ASSERT_TRUE(agent.SetDestination({16, 0, 1.5f}));
    Frames(30);
    agent.SetIsStopped(true);
    Frames(30);  // time to brake
    // Taken only after the braking time, so the next ten frames measure standing still and not the
    // last of the slowing down.
    const Vector3 held = PositionOf(agent);
    Frames(10);
    EXPECT_LT(Vector3::Distance(PositionOf(agent), held), 1e-4f) << "stands still";
    EXPECT_TRUE(agent.IsStopped());
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
    // The way runs straight along x, so what remains is the difference in x to the destination.
    EXPECT_NEAR(agent.RemainingDistance(), 16 - held.x, 1e-2f);
    // No new destination is set here: the agent can only arrive by following the path it kept.
    agent.SetIsStopped(false);
    Frames(200);
    EXPECT_LT(Vector3::Distance(PositionOf(agent), {16, 0, 1.5f}), 1e-3f);
    EXPECT_NEAR(agent.RemainingDistance(), 0.0f, 1e-3f);
}

TEST_F(NavAgentControlTest, ResetPathLetsTheAgentStopAndForgetsTheWay) {
    NavMeshAgent& agent = MakeAgent({2, 0, 1.5f});
    ASSERT_TRUE(agent.SetDestination({16, 0, 1.5f}));
    Frames(30);
    agent.ResetPath();
    // Checked before any frame runs: ResetPath clears the path, the pending state and the
    // remaining distance at once.
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(agent.PathPending());
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    EXPECT_TRUE(agent.Path().Corners().empty());
    // The agent was moving when its path was cleared, so it gets a second to come to rest before
    // its position is noted.
    Frames(30);
    const Vector3 held = PositionOf(agent);
    Frames(10);
    EXPECT_LT(Vector3::Distance(PositionOf(agent), held), 1e-4f);
    EXPECT_LT(held.x, 8.0f) << "it did not go on to the old destination";
}

TEST_F(NavAgentControlTest, TheSpeedSetInAFrameIsTheSpeedOfThatFramesStep) {
    NavMeshAgent& agent = MakeAgent({1, 0, 1.5f});
    // Allows a change of about 33 m/s in one frame, far more than the largest jump in the list,
    // from 0.5 to 3.0. With automatic braking off as well, nothing but the set speed decides the
    // length of a step.
    agent.SetAcceleration(1000);
    agent.SetAutoBraking(false);
    ASSERT_TRUE(agent.SetDestination({19, 0, 1.5f}));
    Frames(1);  // the search
    // The speeds go up, down and through zero. Together they cover about 8.5 / 30 = 0.28 m, so the
    // agent stays far from its destination.
    const float speeds[] = {1.75f, 0.5f, 3.0f, 0.0f, 2.25f, 1.0f};
    for (float speed : speeds) {
        SCOPED_TRACE(speed);
        agent.SetSpeed(speed);
        const float before = PositionOf(agent).x;
        Frames(1);
        EXPECT_NEAR(PositionOf(agent).x - before, speed * kFrame, 1e-4f);
    }
    // The frame at speed zero must not have cost the agent its path.
    EXPECT_TRUE(agent.HasPath());
}

// ---- re-enabling at a new pose ----

struct ReenableCase {
    const char* name;
    bool wholeObject;  // the object is deactivated, not only the agent
    bool steer;        // moves on by a written velocity; else to a destination
};

class NavAgentReenableTest : public ::testing::TestWithParam<ReenableCase> {};

// The pose is written while the agent is off (a restore, a teleport, a body put down): the
// agent must start from there, never from where it was switched off.
TEST_P(NavAgentReenableTest, StartsFromTheTransformsPoseNotFromWhereItWasSwitchedOff) {
    const ReenableCase& k = GetParam();
    NavWorld w(Corridor());
    NavMeshAgent& agent = w.AddAgent("Agent", {2, 0, 1.5f});
    GameObject& o = agent.GetGameObject();
    ASSERT_TRUE(agent.SetDestination({6, 0, 1.5f}));
    // The agent is switched off while under way, so there is an old position and an old path that
    // could wrongly come back.
    w.GetWorld().RunFrames(15);
    // The argument is the new state, not a request to switch off: off(false) disables and
    // off(true) enables.
    const auto off = [&](bool on) {
        if (k.wholeObject) {
            o.SetActive(on);
        } else {
            agent.SetEnabled(on);
        }
    };
    off(false);
    w.GetWorld().RunFrames(2);
    // The pose is 0.4 m above the floor, so enabling also has to bring the agent down to the mesh.
    o.GetTransform().SetPosition({12, 0.4f, 1.2f});
    off(true);
    // No frame has run since enabling, so the agent must be placed on the mesh by the enabling
    // itself.
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_LT(Vector3::Distance(o.GetTransform().Position(), {12, 0, 1.2f}), 0.02f);
    agent.Move(Vector3(0, 0, 0.001f));  // as a movement layer nudges it on enabling
    if (k.steer) {
        agent.SetVelocity({1.5f, 0, 0});
    } else {
        ASSERT_TRUE(agent.SetDestination({17, 0, 1.2f}));
    }
    // Starts above any x reached here, so the first frame replaces it. The minimum is taken every
    // frame because a short jump back would not show in the final position.
    float lowestX = 100;
    for (int i = 0; i < 60; ++i) {
        w.GetWorld().RunFrames(1);
        lowestX = std::min(lowestX, o.GetTransform().Position().x);
    }
    EXPECT_GT(lowestX, 12.0f - 1e-3f) << "never back towards where it was switched off";
    // Steered, the agent covers 60 * 1.5 / 30 = 3 m, from 12 to about 15, so 14 leaves some slack.
    EXPECT_GT(o.GetTransform().Position().x, 14.0f) << "it went on from the new pose";
    if (!k.steer) {
        const NavMeshPath& path = agent.Path();
        ASSERT_FALSE(path.Corners().empty());
        // The path must end at the new destination, not at the one set before the agent was
        // switched off.
        EXPECT_LT(Vector3::Distance(path.Corners().back(), {17, 0, 1.2f}), 1e-3f);
    }
}

// All four combinations of the two flags.
INSTANTIATE_TEST_SUITE_P(Cases, NavAgentReenableTest,
                         ::testing::Values(ReenableCase{"AgentToDestination", false, false},
                                           ReenableCase{"AgentSteered", false, true},
                                           ReenableCase{"ObjectToDestination", true, false},
                                           ReenableCase{"ObjectSteered", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- requests are always answered ----

TEST(NavAgentRequestTest, AgentsAskingEveryFrameAreAllServedInTurn) {
    // More agents than searches per frame, each asking again every frame (following a moving
    // target): a request asked again keeps its place, so nobody waits for ever.
    NavWorld w({Floor(0, 0, 40, 40)});
    // Three times what one step can search, so serving everybody takes three frames and the last
    // turn is frame 2.
    const int count = NavAgentSteering::kPathRequestsPerStep * 3;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        // Rows of 12 agents, 3 m apart: agent 13 stands at x = 1 + 1 * 3 = 4 and z = 1 + 1 * 3 =
        // 4. The largest x is 34, inside the 40 m floor.
        const auto x = static_cast<float>(1 + i % 12 * 3);
        const auto z = static_cast<float>(1 + i / 12 * 3);
        agents.push_back(&w.AddAgent(("Follower" + std::to_string(i)).c_str(), {x, 0, z}));
    }
    // -1 means not served yet; otherwise it holds the first frame after which the agent had a
    // path.
    std::vector<int> servedAt(agents.size(), -1);
    for (int frame = 0; frame < 10; ++frame) {
        // The target moves 5 cm a frame, so each call is a changed request and not a plain repeat.
        const Vector3 target(20, 0, 20 + 0.05f * static_cast<float>(frame));
        for (NavMeshAgent* agent : agents) {
            ASSERT_TRUE(agent->SetDestination(target));
        }
        w.GetWorld().RunFrames(1);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            if (servedAt[i] < 0 && agents[i]->HasPath()) {
                servedAt[i] = frame;
            }
        }
    }
    for (std::size_t i = 0; i < agents.size(); ++i) {
        // Needed beside the upper bound, because an agent never served keeps -1 and would pass
        // that check alone.
        EXPECT_GE(servedAt[i], 0) << agents[i]->Name() << " never got a path";
        EXPECT_LE(servedAt[i], 2) << agents[i]->Name() << " waited past its turn";
    }
}

TEST(NavAgentRequestTest, AnUnreachableDestinationEndsInAPartialPathAtOnce) {
    NavWorld w(WallAndRoom());
    NavMeshAgent& agent = w.AddAgent("Guard", {5, 0, 2});
    ASSERT_TRUE(agent.SetDestination({16, 0, 2.5f}));  // inside the closed room
    w.GetWorld().RunFrames(1);
    // A partial path counts as the answer, so the request does not stay pending in the hope of a
    // complete one.
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_GT(agent.RemainingDistance(), 5.0f);
    // Asked again every frame, it is answered every frame.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(agent.SetDestination({16, 0, 2.5f}));
        w.GetWorld().RunFrames(1);
        EXPECT_FALSE(agent.PathPending());
    }
}

TEST(NavAgentRequestTest, ARequestLeftOnAMeshThatIsNoLongerCurrentIsDropped) {
    // A second scene becomes active, and its mesh lies nowhere near the agent: the agent is
    // off the mesh, and what it asked for on the old one does not wait for ever.
    NavWorld w(Corridor());
    NavMeshAgent& agent = w.AddAgent("Agent", {2, 0, 1.5f});
    Scene& other = w.GetWorld().CreateScene("Other");
    // The second mesh starts at 100 in x and z while the agent stands at x = 2, so there is
    // nothing near enough to place it on.
    ASSERT_EQ(w.Service().Build(other, TestConfig(), Geometry({Floor(100, 100, 110, 110)})),
              NavMeshBuildStatus::Built);
    // No frame runs between this request and the scene change, so the request is still unanswered
    // when its mesh stops being the current one.
    ASSERT_TRUE(agent.SetDestination({15, 0, 1.5f}));
    ASSERT_TRUE(w.GetWorld().SetActiveScene(other));
    LogCapture log;
    w.GetWorld().RunFrames(3);
    // Three frames give one warning: it is not repeated for every frame the agent spends off the
    // mesh.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Agent'"));
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.PathPending());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    // Back on the first scene, it stands on its mesh again and takes new destinations.
    ASSERT_TRUE(w.GetWorld().SetActiveScene(w.GetScene()));
    w.GetWorld().RunFrames(1);
    // The agent was neither moved nor enabled again; one frame with its own scene active is enough
    // to put it back on the mesh.
    EXPECT_TRUE(agent.IsOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({6, 0, 1.5f}));
    w.GetWorld().RunFrames(1);
    EXPECT_TRUE(agent.HasPath());
}

}  // namespace
}  // namespace engine
