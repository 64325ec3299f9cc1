// Level_01's guards run the guards' graph from their template: a shot heard
// by a patrolling guard sends it to check the place, writing its State, and
// once the check's time is up it walks its route again.

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/graph/GraphOwner.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/SceneManager.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/goals/GPatrol.h"
#include "game/ai/goals/GoalCheck.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/weapons/firearms/GunNoise.h"
#include "tests/game/ContentLevelFixture.h"

namespace ai_test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

class GuardGraphLevel : public test_support::ContentLevelFixture {
protected:
    void Load() {
        auto& scenes = engine::SceneManager::Of(world);
        ASSERT_TRUE(scenes.LoadBuildList(STEALTH_CONTENT_DIR));
        ASSERT_NE(scenes.LoadScene("Level_01"), nullptr);
        ApplicationManager::FinishLoadScene = true;
        world.Step(kFrame);
    }
    static void Place(Ostrel::CharacterController& character, const engine::Vector3& at) {
        character.GetTransform().SetPosition(at);
        if (auto* agent = character.GetComponent<engine::NavMeshAgent>()) {
            (void)agent->Warp(at);
        }
    }
    // Steps until `done` holds, at most `seconds`; whether it held.
    template <class F>
    bool StepUntil(F&& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) {
                return true;
            }
            world.Step(kFrame);
        }
        return done();
    }
};

TEST_F(GuardGraphLevel, AHeardShotIsCheckedAndTheGuardThenWalksItsRouteAgain) {
    engine::LogCapture log;
    Load();
    ASSERT_FALSE(AIGuardController::Instances().empty());
    for (const AIGuardController* guard : AIGuardController::Instances()) {
        ASSERT_NE(guard->Tree(), nullptr);
        EXPECT_NE(guard->Tree()->GraphInstance(), nullptr) << guard->GetGameObject().Name();
    }
    AIGuardController& guard = *AIGuardController::Instances().front();
    guard.CheckPointDuration = 6.0f;
    ASSERT_TRUE(StepUntil([&] { return dynamic_cast<GPatrol*>(guard.CurrentGoal.get()); }, 3.0f))
        << "the graph gives the guard its patrol";
    EXPECT_EQ(guard.State(), GuardStates::Patrol);

    // The shot comes from behind the guard on its left, out of its sight and
    // away from the level's exit.
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    ASSERT_NE(player, nullptr);
    const engine::Transform& body = guard.GetTransform();
    const engine::Vector3 behind =
        body.Position() - (body.Forward() + body.Right()).Normalized() * 2.5f;
    Place(*player, behind);
    Ostrel::Weapon::EmitGunNoise.Call(player->GetGameObject(),
                                      Ostrel::Weapon::GunNoiseKind::GunNoise);
    ASSERT_TRUE(StepUntil([&] { return guard.State() == GuardStates::Check; }, 3.0f));
    // The player goes back to its spawn, out of the guard's hearing.
    Place(*player, {0, 0, -8});
    const auto* check = dynamic_cast<const GoalCheck*>(guard.CurrentGoal.get());
    ASSERT_NE(check, nullptr);
    EXPECT_LT(engine::Vector3::Distance(check->CheckPoint, behind), 1.0f)
        << "the check goes where the shot was heard";

    ASSERT_TRUE(StepUntil([&] { return guard.State() == GuardStates::Patrol; }, 10.0f))
        << "the check ends when its time is up";
    EXPECT_NE(dynamic_cast<GPatrol*>(guard.CurrentGoal.get()), nullptr);
    EXPECT_GT(engine::Time::TimeScale(), 0.0f) << "the level still runs";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "is Check at"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Нет графа"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace ai_test
