// The real Level_01 content: its guard, made from the guard template, hands
// itself to the level's AI updater, which initialises it behind the loading
// screen (the start button waits for it); the level's guard is then ticked with its sensors while
// the player stands near, and feels the player walking into it.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graph/GraphOwner.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StandardServices.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/controllers/GuardType.h"
#include "game/ai/goals/GPatrol.h"
#include "game/ai/sensors/TactileSensor.h"
#include "game/ai/tree_tasks/PatrolRoute.h"
#include "game/ai/tree_tasks/Shelter.h"
#include "game/ai/updater/AIUpdater.h"
#include "game/ai/zones/PolygonZone.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/save/SaveManager.h"
#include "game/ui/menus/StartLevelButton.h"
#include "tests/game/ContentLevelFixture.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempFolder.h"

namespace ai_test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

class AILevel : public test_support::ContentLevelFixture {
protected:
};

TEST_F(AILevel, TheLevelsGuardIsInitialisedBehindTheLoadingScreenAndThenTicked) {
    engine::LogCapture log;
    auto& scenes = engine::SceneManager::Of(world);
    ASSERT_TRUE(scenes.LoadBuildList(STEALTH_CONTENT_DIR));
    ASSERT_NE(scenes.LoadScene("Level_01"), nullptr);
    // Three guards: one for each of the level's patrol routes and one at its post.
    ASSERT_EQ(AIGuardController::Instances().size(), 3u);
    AIGuardController& guard = *AIGuardController::Instances().front();
    ASSERT_EQ(guard.GetGameObject().Name(), "Guard");
    EXPECT_NE(guard.GetComponent<GuardType>(), nullptr);
    EXPECT_NE(guard.SonicSensor(), nullptr);
    ASSERT_NE(guard.TactileSensor(), nullptr);
    EXPECT_TRUE(AIUpdater::IsLoading());
    // The level has loaded behind the loading screen: the start button waits
    // for the guards.
    ApplicationManager::FinishLoadScene = true;
    int frames = 0;
    while (AIUpdater::IsLoading() && frames < 30) {
        EXPECT_FALSE(StartLevelButton::Ready()) << "frame " << frames;
        world.Step(kFrame);
        ++frames;
    }
    EXPECT_TRUE(StartLevelButton::Ready());
    EXPECT_EQ(frames, 3 + 3) << "three guards: loading ends in the sixth frame";
    ASSERT_EQ(AIUpdater::Instance()->Guards().size(), 3u);
    EXPECT_FALSE(guard.Tree()->repeat) << "the updater steps the tree, which never repeats";
    // The level's guards run the guards' graph from their template.
    ASSERT_NE(guard.Tree(), nullptr);
    EXPECT_NE(guard.Tree()->GraphInstance(), nullptr);
    EXPECT_TRUE(guard.Initialized());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Нет графа в BehaviourTree"));
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    ASSERT_NE(player, nullptr);
    player->GetTransform().SetPosition(guard.GetTransform().Position() +
                                       engine::Vector3{0, 0, 0.6f});
    guard.SetBlindness(1.0f);
    for (int i = 0; i < 8; ++i) {
        world.Step(kFrame);
    }
    EXPECT_LT(guard.Blindness(), 1.0f) << "the near loop ticks the guard";
    EXPECT_TRUE(guard.IsSignPush()) << "and its touch feels the player against it";
}

TEST_F(AILevel, TheLevelsGuardsPatrolTheirRoutesInTheirZoneAndItsSheltersAreFree) {
    engine::LogCapture log;
    auto& scenes = engine::SceneManager::Of(world);
    ASSERT_TRUE(scenes.LoadBuildList(STEALTH_CONTENT_DIR));
    ASSERT_NE(scenes.LoadScene("Level_01"), nullptr);
    ApplicationManager::FinishLoadScene = true;
    // The guards' graph gives each guard with a route its patrol at its first
    // tick; a guard far from the player is ticked less often.
    const auto patrolling = [] {
        for (const AIGuardController* guard : AIGuardController::Instances()) {
            if (guard->PatrolRoute.Get() != nullptr &&
                dynamic_cast<const GPatrol*>(guard->CurrentGoal.get()) == nullptr) {
                return false;
            }
        }
        return true;
    };
    for (int frames = 0; frames < 150 && !patrolling(); ++frames) {
        world.Step(kFrame);
    }
    struct Expected {
        const char* guard;
        const char* route;
        Ostrel::PatrolRoute::ModeRoute mode;
        bool zoned;
    };
    const Expected expected[] = {
        {"Guard", "Patrol route A", Ostrel::PatrolRoute::ModeRoute::rouddtrip, true},
        {"Guard 2", "Patrol route B", Ostrel::PatrolRoute::ModeRoute::round, false},
        {"Guard 3", nullptr, Ostrel::PatrolRoute::ModeRoute::round, false},  // at its post
    };
    ASSERT_EQ(AIGuardController::Instances().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const AIGuardController& guard = *AIGuardController::Instances()[i];
        EXPECT_EQ(guard.GetGameObject().Name(), expected[i].guard);
        const Ostrel::PatrolRoute* route = guard.PatrolRoute.Get();
        if (expected[i].route == nullptr) {
            EXPECT_EQ(route, nullptr) << expected[i].guard;
            EXPECT_EQ(dynamic_cast<const GPatrol*>(guard.CurrentGoal.get()), nullptr)
                << expected[i].guard << " does not patrol";
            EXPECT_TRUE(guard.IsInZone()) << expected[i].guard;
            continue;
        }
        ASSERT_NE(route, nullptr) << expected[i].guard;
        EXPECT_EQ(route->GetGameObject().Name(), expected[i].route);
        EXPECT_EQ(route->Mode, expected[i].mode);
        for (const Ostrel::DescriptorPatrolPoint& point : route->Points) {
            EXPECT_NE(point.Point.Get(), nullptr) << expected[i].route;
        }
        const auto* patrol = dynamic_cast<const GPatrol*>(guard.CurrentGoal.get());
        ASSERT_NE(patrol, nullptr) << "the graph has the guard patrol its route";
        EXPECT_EQ(patrol->Route.Get(), route);
        EXPECT_EQ(guard.Zone.Get() != nullptr, expected[i].zoned);
        EXPECT_TRUE(guard.IsInZone()) << expected[i].guard;
    }
    const std::vector<Ostrel::Shelter*> shelters = world.FindObjectsOfType<Ostrel::Shelter>();
    EXPECT_EQ(shelters.size(), 2u);
    for (const Ostrel::Shelter* shelter : shelters) {
        EXPECT_EQ(shelter->GetGameObject().Layer(), engine::Layers::NameToLayer("Shelter"))
            << shelter->GetGameObject().Name();
        EXPECT_EQ(shelter->Owner.Get(), nullptr);
    }
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "PolygonZone"));
}

}  // namespace
}  // namespace ai_test
