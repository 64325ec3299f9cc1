/*
 * Checks who gives way when two NavMeshAgents get in each other's way: head-on in a corridor, one
 * walking into one that stands, and crossing at right angles. The lower priority number keeps its
 * line and the higher one yields; when two walkers have equal numbers, both yield. Each test puts
 * two agents made by Spawn into a fresh NavWorld, runs it frame by frame, records extremes such as
 * the largest sideways step, and compares them with thresholds only after the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "tests/engine/navigation/NavTestSupport.h"

namespace engine {
namespace {

using namespace nav_test;

// Holds one agent's largest distance from the line z = 1.5 over the run. A maximum is kept because
// the agent is back on that line when it arrives, so its final position says nothing about
// yielding.
struct Walker {
    NavMeshAgent* agent;
    float maxSideways = 0;
};

// Agents of radius 0.4 meet head-on along the corridor's centre line and cannot pass without
// one stepping aside.
NavMeshAgent& Spawn(NavWorld& w, const char* name, const Vector3& at, int priority) {
    NavMeshAgent& agent = w.AddAgent(name, at);
    agent.SetRadius(0.4f);
    agent.SetAvoidancePriority(priority);
    return agent;
}

struct MeetCase {
    const char* name;
    int priorityA;
    int priorityB;
    bool aYields;
    bool bYields;
};

class NavAvoidanceMeetTest : public ::testing::TestWithParam<MeetCase> {};

TEST_P(NavAvoidanceMeetTest, TheLessImportantOneYields) {
    const MeetCase& k = GetParam();
    NavWorld w(Corridor());
    Walker a{&Spawn(w, "A", {2, 0, 1.5f}, k.priorityA)};
    Walker b{&Spawn(w, "B", {18, 0, 1.5f}, k.priorityB)};
    ASSERT_TRUE(a.agent->SetDestination({18, 0, 1.5f}));
    ASSERT_TRUE(b.agent->SetDestination({2, 0, 1.5f}));
    float closest = 100;
    auto arrived = [](const NavMeshAgent& agent, const Vector3& goal) {
        return Vector3::Distance(agent.GetTransform().Position(), goal) < 1e-3f;
    };
    // The condition also takes the samples, so both agents are updated before the arrival test,
    // whose && may skip the second one. 400 frames is the limit; running out of them fails the
    // test.
    ASSERT_TRUE(w.RunUntil(
        [&] {
            const Vector3 pa = a.agent->GetTransform().Position();
            const Vector3 pb = b.agent->GetTransform().Position();
            a.maxSideways = std::max(a.maxSideways, std::fabs(pa.z - 1.5f));
            b.maxSideways = std::max(b.maxSideways, std::fabs(pb.z - 1.5f));
            closest = std::min(closest, Vector3::Distance(pa, pb));
            return arrived(*a.agent, {18, 0, 1.5f}) && arrived(*b.agent, {2, 0, 1.5f});
        },
        400));
    // Passing needs 0.8 m between the centre lines; the one that yields takes it.
    const auto check = [](const Walker& walker, bool yields, const char* who) {
        if (yields) {
            // 0.3 is well below 0.8 because two equal agents may share the gap at about 0.4 m
            // each.
            EXPECT_GT(walker.maxSideways, 0.3f) << who << " steps aside";
        } else {
            EXPECT_LT(walker.maxSideways, 0.05f) << who << " keeps its line";
        }
    };
    check(a, k.aYields, "A");
    check(b, k.bYields, "B");
    // Two radii of 0.4 touch at 0.8 m; the bound allows up to 0.1 m of overlap during the pass.
    EXPECT_GT(closest, 0.7f) << "they never run into each other";
}

INSTANTIATE_TEST_SUITE_P(Cases, NavAvoidanceMeetTest,
                         ::testing::Values(MeetCase{"AMoreImportant", 10, 50, false, true},
                                           MeetCase{"BMoreImportant", 50, 10, true, false},
                                           MeetCase{"Equal", 30, 30, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StandCase {
    const char* name;
    int walkerPriority;
    int standerPriority;
    bool standerPushed;
};

class NavAvoidanceStandTest : public ::testing::TestWithParam<StandCase> {};

// One agent stands in the corridor without a path; another walks along the line through it.
TEST_P(NavAvoidanceStandTest, StandingAgentsGiveWayOnlyToMoreImportantOnes) {
    const StandCase& k = GetParam();
    NavWorld w(Corridor());
    NavMeshAgent& walker = Spawn(w, "Walker", {2, 0, 1.5f}, k.walkerPriority);
    NavMeshAgent& stander = Spawn(w, "Stander", {10, 0, 1.5f}, k.standerPriority);
    ASSERT_TRUE(walker.SetDestination({18, 0, 1.5f}));
    float walkerSideways = 0;
    float standerMoved = 0;
    ASSERT_TRUE(w.RunUntil(
        [&] {
            const Vector3 p = walker.GetTransform().Position();
            walkerSideways = std::max(walkerSideways, std::fabs(p.z - 1.5f));
            // Distance from the starting point in any direction, kept as a maximum, so a stander
            // that moves off and comes back still counts as pushed.
            standerMoved = std::max(
                standerMoved, Vector3::Distance(stander.GetTransform().Position(), {10, 0, 1.5f}));
            return Vector3::Distance(p, {18, 0, 1.5f}) < 1e-3f;
        },
        400));
    if (k.standerPushed) {
        EXPECT_GT(standerMoved, 0.3f);
        EXPECT_LT(walkerSideways, 0.05f);
    } else {
        EXPECT_LT(standerMoved, 0.05f);
        EXPECT_GT(walkerSideways, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NavAvoidanceStandTest,
                         ::testing::Values(StandCase{"PushesALessImportantOne", 1, 100, true},
                                           StandCase{"GoesRoundAMoreImportantOne", 50, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CrossCase {
    const char* name;
    int priorityA;
    int priorityB;
    bool aYields;
    bool bYields;
};

class NavAvoidanceCrossTest : public ::testing::TestWithParam<CrossCase> {};

// How one agent of a crossing went: its largest step off its straight line and the number of
// frames it took to arrive.
struct Crossing {
    NavMeshAgent* agent;
    Vector3 goal;
    bool alongX;
    float offLine = 0;
    // -1 means not there yet; the loop uses this both to go on and to record only the first
    // arrival.
    int arrived = -1;
};

// Two agents cross at right angles on an open floor, timed to reach the crossing point
// together. Priorities past 100 and at the ends of the int range keep the same rule.
TEST_P(NavAvoidanceCrossTest, TheMoreImportantOneKeepsItsLineAndPace) {
    const CrossCase& k = GetParam();
    NavWorld w({Floor(0, 0, 20, 20)});
    // Both start 8 m before (10, 0, 10) and end 8 m beyond it, so at equal speed they would be
    // there in the same frame. A moves along x and B along z, which alongX records so that offLine
    // reads the other axis.
    Crossing a{&Spawn(w, "A", {2, 0, 10}, k.priorityA), {18, 0, 10}, true};
    Crossing b{&Spawn(w, "B", {10, 0, 2}, k.priorityB), {10, 0, 18}, false};
    ASSERT_TRUE(a.agent->SetDestination(a.goal));
    ASSERT_TRUE(b.agent->SetDestination(b.goal));
    float closest = 100;
    // Stepped by hand rather than with RunUntil, as each agent needs its own arrival frame. The
    // loop ends when both have arrived or after 300 frames, which leaves arrived at -1 for the
    // asserts below.
    for (int frame = 0; frame < 300 && (a.arrived < 0 || b.arrived < 0); ++frame) {
        w.GetWorld().RunFrames(1);
        for (Crossing* c : {&a, &b}) {
            const Vector3 p = c->agent->GetTransform().Position();
            c->offLine = std::max(c->offLine, std::fabs(c->alongX ? p.z - 10 : p.x - 10));
            if (c->arrived < 0 && Vector3::Distance(p, c->goal) < 1e-3f) {
                c->arrived = frame + 1;  // frames run
            }
        }
        closest = std::min(closest, Vector3::Distance(a.agent->GetTransform().Position(),
                                                      b.agent->GetTransform().Position()));
    }
    ASSERT_GE(a.arrived, 0);
    ASSERT_GE(b.arrived, 0);
    // Alone, either would walk its 16 m in the same number of frames.
    NavWorld alone({Floor(0, 0, 20, 20)});
    // The measured baseline for the pace check; its priority does not matter, as there is nobody
    // to yield to.
    Crossing solo{&Spawn(alone, "Alone", {2, 0, 10}, 50), {18, 0, 10}, true};
    ASSERT_TRUE(solo.agent->SetDestination(solo.goal));
    ASSERT_TRUE(alone.RunUntil(
        [&] { return Vector3::Distance(solo.agent->GetTransform().Position(), solo.goal) < 1e-3f; },
        300, &solo.arrived));
    const auto check = [&](const Crossing& c, bool yields, const char* who) {
        if (yields) {
            EXPECT_GT(c.offLine, 0.2f) << who << " steps aside";
            EXPECT_GT(c.arrived, solo.arrived) << who << " loses time";
        } else {
            EXPECT_LT(c.offLine, 1e-3f) << who << " keeps its line";
            EXPECT_EQ(c.arrived, solo.arrived) << who << " keeps its pace";
        }
    };
    check(a, k.aYields, "A");
    check(b, k.bYields, "B");
    EXPECT_GT(closest, 0.78f) << "they never run into each other (0.8 m between centres)";
}

// 100 against 137 would look equal if values were cut off at 100, and subtracting the smallest int
// from the largest overflows, so these cases need a plain comparison of the full values.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavAvoidanceCrossTest,
    ::testing::Values(CrossCase{"PlayerAndStill", 1, 100, false, true},
                      CrossCase{"StillAndCounted", 100, 137, false, true},
                      CrossCase{"CountedPastAHundred", 1002, 1001, true, false},
                      CrossCase{"EndsOfTheRange", std::numeric_limits<int>::max(),
                                std::numeric_limits<int>::min(), true, false},
                      CrossCase{"EqualPastAHundred", 150, 150, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
