/*
 * Drives a QuestManager through its direct calls, with no graph set, and checks how a failure
 * shows up in its signal and in the recorded analytics. The fixture's handlers count the two
 * signals, while Sent counts events by name from the static recorder. Tests call ReachFailure or
 * ReachCompletion, run frames, then compare both counts. The manager, analytics and data path hold
 * static state, so it is reset around the tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "game/framework/save/SaveManager.h"
#include "game/missions/quests/QuestManager.h"
#include "tests/support/TempFolder.h"

namespace {

// A level scene with a mission runner; analytics land in a fresh folder.
class QuestFailure : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data.Path().string());
        engine::Analytics::ResetForTests();
        QuestManager::ResetForTests();
        engine::Scene& level = world.CreateScene("Level_01");
        ASSERT_TRUE(world.SetActiveScene(level));
        runner = &world.CreateGameObject("Quests", &level).AddComponent<QuestManager>();
        runner->OnQuestFailed.Add([this] { ++failures; });
        runner->OnQuestComplete.Add([this] { ++completions; });
        world.RunFrames(1);
    }
    // Runs before the fixture's members are destroyed, so the world and its runner still exist
    // while the static state is reset.
    void TearDown() override {
        QuestManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
        engine::Analytics::ResetForTests();
        engine::Application::SetPersistentDataPath("");
    }

    [[nodiscard]] static int Sent(const std::string& name) {
        int count = 0;
        for (const engine::AnalyticsEvent& event : engine::Analytics::RecordedEvents()) {
            count += event.name == name ? 1 : 0;
        }
        return count;
    }

    test_support::TempFolder data{"quests"};
    engine::World world;
    QuestManager* runner = nullptr;
    int failures = 0;
    int completions = 0;
};

TEST_F(QuestFailure, TheFailureIsSignalledAndReportedOnce) {
    runner->ReachFailure();
    world.RunFrames(1);
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(Sent("QuestFailed"), 1);
    for (const engine::AnalyticsEvent& event : engine::Analytics::RecordedEvents()) {
        if (event.name != "QuestFailed") {
            continue;
        }
        // Joins the keys in iteration order with a trailing space after each, so a missing, extra
        // or reordered key fails the comparison.
        std::string keys;
        for (const auto& [key, value] : event.params) {
            keys += key + " ";
        }
        EXPECT_EQ(keys, "level time x y z ") << "the level, the time and the player's position";
    }
    // No load has completed since the first failure, so this call must add nothing; three frames
    // give a late signal time to appear.
    runner->ReachFailure();
    world.RunFrames(3);
    EXPECT_EQ(failures, 1) << "a failure is signalled once";
    EXPECT_EQ(Sent("QuestFailed"), 1);
}

TEST_F(QuestFailure, ACheckpointLoadLetsTheNextFailureBeReportedAgain) {
    runner->ReachFailure();
    world.RunFrames(1);
    // Raises the load event by hand, with no save read. That alone re-arms the failure, so both
    // counts go from 1 to 2.
    Ostrel::GameSave::SaveManager::OnLoadComplete.Invoke();
    runner->ReachFailure();
    world.RunFrames(1);
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(Sent("QuestFailed"), 2);
}

TEST_F(QuestFailure, ACompletionSendsNoFailure) {
    runner->ReachCompletion();
    world.RunFrames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Sent("QuestFailed"), 0);
}

}  // namespace
