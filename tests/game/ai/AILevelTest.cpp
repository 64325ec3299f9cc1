// The real Level_01 content: its guard, made from the guard template, hands
// itself to the level's AI updater, which initialises it behind the loading
// screen (the start button waits for it); the level's guard is then ticked with its sensors while
// the player stands near, and feels the player walking into it.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graph/GraphOwner.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StandardServices.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/controllers/GuardType.h"
#include "game/ai/sensors/TactileSensor.h"
#include "game/ai/updater/AIUpdater.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/save/SaveManager.h"
#include "game/ui/menus/StartLevelButton.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempFolder.h"

namespace ai_test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

class AILevel : public ::testing::Test {
protected:
    AILevel() {
        ApplicationManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
        engine::InstallStandardServices(world);
    }
    ~AILevel() override {
        ApplicationManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
    }

    const test_support::ScopedResourcesRoot resources_{std::filesystem::path(STEALTH_CONTENT_DIR) /
                                                       "resources"};
    test_support::TempFolder data_;
    const test_support::ScopedPersistentDataPath dataPath_{data_.Path().string()};
    engine::World world;
};

TEST_F(AILevel, TheLevelsGuardIsInitialisedBehindTheLoadingScreenAndThenTicked) {
    engine::LogCapture log;
    auto& scenes = engine::SceneManager::Of(world);
    ASSERT_TRUE(scenes.LoadBuildList(STEALTH_CONTENT_DIR));
    ASSERT_NE(scenes.LoadScene("Level_01"), nullptr);
    ASSERT_EQ(AIGuardController::Instances().size(), 1u);
    AIGuardController& guard = *AIGuardController::Instances().front();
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
    EXPECT_EQ(frames, 3 + 1) << "one guard: loading ends in the fourth frame";
    ASSERT_EQ(AIUpdater::Instance()->Guards().size(), 1u);
    EXPECT_FALSE(guard.Tree()->repeat) << "the updater steps the tree, which never repeats";
    // The level's guard has no graph yet: it says so, and is ticked all the same.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Нет графа в BehaviourTree"));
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

}  // namespace
}  // namespace ai_test
