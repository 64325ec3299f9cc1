#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "tests/engine/navigation/NavTestSupport.h"

namespace engine {
namespace {

using namespace nav_test;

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
            EXPECT_GT(walker.maxSideways, 0.3f) << who << " steps aside";
        } else {
            EXPECT_LT(walker.maxSideways, 0.05f) << who << " keeps its line";
        }
    };
    check(a, k.aYields, "A");
    check(b, k.bYields, "B");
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

}  // namespace
}  // namespace engine
