// The stand-in of a guard without a behaviour-tree graph: it patrols, goes
// for a player its sight detects and patrols again once the sight has lost
// the player; a guard with a graph, or one given a goal by anything else,
// is left alone.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/ai/goals/GPatrol.h"
#include "game/ai/goals/GoalAttack.h"
#include "game/ai/goals/GoalDead.h"
#include "game/ai/tree_tasks/PatrolRoute.h"
#include "tests/game/ai/AttackTestSupport.h"

namespace ai_test {
namespace {

using character_test::FramesIn;

class StandIn : public AttackFixture {
protected:
    // A guard with the real sight and a one-point route, before its start.
    AIGuardController& Guard(bool graph) {
        GuardBuild build;
        build.at = {3, 0, 5};
        build.graph = graph;
        build.sight = true;
        AIGuardController& guard = MakeGuard(build);
        guard.GetGameObject().AddComponent<TestArsenal>();
        engine::GameObject& route = Make("Route");
        auto& patrol = route.AddComponent<Ostrel::PatrolRoute>();
        engine::GameObject& point = Make("Point", &route);
        point.GetTransform().SetPosition({6, 0, 5});
        patrol.Points.push_back(Ostrel::DescriptorPatrolPoint{
            engine::Ref<engine::Transform>(point.GetTransform()), 1.0f, false, {}});
        guard.PatrolRoute = engine::Ref<Ostrel::PatrolRoute>(patrol);
        return guard;
    }
    // What the sight reports at the next tick: the updater's sensor update
    // is off, so the guard's tick reads it as it is set here.
    static void Sees(AIGuardController& guard, CharacterController* player) {
        guard.Sight()->FirstDetectedPlayer =
            player != nullptr ? engine::Ref<engine::GameObject>(player->GetGameObject())
                              : engine::Ref<engine::GameObject>{};
        guard.autoUpdateSensor = false;
        guard.AIUpdate();
    }
};

TEST_F(StandIn, AGraphlessGuardAttacksTheDetectedPlayerAndPatrolsAgainOnceItIsLost) {
    CharacterController& player = PlacePlayer({3, 0, 8});
    AIGuardController& guard = Guard(false);
    Frames(1);
    ASSERT_NE(std::dynamic_pointer_cast<GPatrol>(guard.CurrentGoal), nullptr) << "patrols";

    Sees(guard, &player);
    const auto attack = std::dynamic_pointer_cast<GoalAttack>(guard.CurrentGoal);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->DetectPlayer.Get(), &player.GetGameObject());
    EXPECT_TRUE(attack->UseDelay);
    EXPECT_EQ(guard.State(), GuardStates::Attack);
    Sees(guard, &player);
    EXPECT_EQ(guard.CurrentGoal, attack) << "the same attack goes on";
    Frames(FramesIn(1.5f));
    EXPECT_TRUE(CharacterOf(guard).BattleModeOn);

    Sees(guard, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<GPatrol>(guard.CurrentGoal), nullptr) << "patrols again";
    EXPECT_EQ(guard.State(), GuardStates::Patrol);
    Frames(2);
    EXPECT_FALSE(CharacterOf(guard).BattleModeOn) << "the attack ended";
}

TEST_F(StandIn, AGoalSetByAnythingElseOrAGraphKeepsTheStandInOut) {
    struct Case {
        const char* what;
        bool graph;
        bool otherGoal;
    };
    for (const Case& c :
         {Case{"a guard with a graph", true, false}, Case{"a goal set by another", false, true}}) {
        SCOPED_TRACE(c.what);
        CharacterController& player = PlacePlayer({3, 0, 8});
        AIGuardController& guard = Guard(c.graph);
        Frames(1);
        auto other = std::make_shared<GoalDead>();
        if (c.otherGoal) {
            guard.SetGoal(other);
        }
        Sees(guard, &player);
        EXPECT_EQ(std::dynamic_pointer_cast<GoalAttack>(guard.CurrentGoal), nullptr);
        if (c.otherGoal) {
            EXPECT_EQ(guard.CurrentGoal, other);
        }
        guard.GetGameObject().SetActive(false);
        player.GetGameObject().SetActive(false);
    }
}

}  // namespace
}  // namespace ai_test
