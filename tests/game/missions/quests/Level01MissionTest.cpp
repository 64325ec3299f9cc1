// Level_01's mission on the real content: the player standing in the exit
// zone wins the level, the player's death loses it, and a checkpoint taken on
// the way, reopened, resumes the mission there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StandardServices.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/progress/GameProgress.h"
#include "game/framework/save/SaveManager.h"
#include "game/missions/quests/QuestManager.h"
#include "game/missions/quests/QuestQueryItem.h"
#include "game/missions/quests/TaskState.h"
#include "game/ui/markers/QuestMarkerWidget.h"
#include "game/ui/menus/StartLevelButton.h"
#include "game/world/rooms/CheckPoint.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::LogLevel;
using Ostrel::CharacterController;
using Ostrel::GameSave::SaveManager;

// Plays the shipped Level_01 in a full world with the standard services and watches the mission
// through QuestManager. Each test opens the level, moves the player or harms it, and steps the
// world until the expected event arrives or a step limit runs out. The fixture resets the static
// managers around each world and points the save path at a temporary folder. That folder outlives
// a call to NewWorld(), which is how the checkpoint test closes one session and resumes it in
// another.
class Level01Mission : public ::testing::Test {
protected:
    Level01Mission() {
        engine::PlayerPrefs::ReloadForTests();
        engine::Analytics::ResetForTests();
        NewWorld();
    }
    ~Level01Mission() override {
        // The world goes first, while the static managers its objects may refer to are still in
        // place; only then are those reset.
        world.reset();
        Reset();
        engine::PlayerPrefs::ReloadForTests();
        engine::Analytics::ResetForTests();
    }
    static void Reset() {
        ApplicationManager::ResetForTests();
        SaveManager::ResetForTests();
        QuestManager::ResetForTests();
        GameProgress::ResetForTests();
    }
    // Also called in the middle of a test to stand for a restart of the game: objects and static
    // managers are dropped, while the files in the temporary folder stay.
    void NewWorld() {
        world.reset();
        Reset();
        world = std::make_unique<engine::World>();
        engine::InstallStandardServices(*world);
        // This pointer belongs to the world just made, so it has to be fetched again whenever the
        // world is replaced.
        scenes = &engine::SceneManager::Of(*world);
        ASSERT_TRUE(scenes->LoadBuildList(STEALTH_CONTENT_DIR));
    }
    // Level_01 opened as the host opens a first scene, run until it plays.
    void OpenLevel() {
        ApplicationManager::Init("Level_01");
        ASSERT_NE(scenes->LoadScene("Level_01"), nullptr);
        // The load is not finished when LoadScene returns, so the level counts as open once the
        // local player exists; 30 more frames, one second of game time, let it settle.
        ASSERT_TRUE(RunUntil([] { return CharacterController::LocalPlayer() != nullptr; }));
        Frames(30);
    }
    // Steps first and tests afterwards, so at least one step runs even if the condition already
    // holds. The default of 900 steps at 1/30 s is 30 seconds of game time; running out returns
    // false and leaves the failure to the caller's assertion.
    bool RunUntil(const std::function<bool()>& done, int limit = 900) {
        for (int i = 0; i < limit; ++i) {
            world->Step(1.0f / 30.0f);
            if (done()) {
                return true;
            }
        }
        return false;
    }
    // Runs a fixed time with no condition, which is what a check that nothing happens needs.
    void Frames(int count) { world->RunFrames(count, 1.0f / 30.0f); }
    // Puts the player at a point of the floor, as if it had walked there.
    static void Place(const engine::Vector3& at) {
        CharacterController* player = CharacterController::LocalPlayer();
        ASSERT_NE(player, nullptr);
        player->GetTransform().SetPosition(at);
    }
    // Puts the player in the middle of the level's exit zone.
    void PlaceAtTheExit() const {
        engine::GameObject* exit = world->Find("ExitZone");
        ASSERT_NE(exit, nullptr);
        Place(exit->GetTransform().Position());
    }
    // Keeps the order in which the manager lists its tasks, so comparing the result with an
    // expected list checks the order too. A QuestManager must exist when this is called.
    static std::vector<std::string> CurrentTasks() {
        std::vector<std::string> ids;
        for (const auto* task : QuestManager::Instance()->GetCurrentTasks()) {
            ids.push_back(task->id);
        }
        return ids;
    }
    [[nodiscard]] bool CheckpointWritten() const {
        return std::filesystem::exists(data.Path() / "save_1.data");
    }

    // Members are built in this order: the folder must exist before data_ takes its path, and all
    // the scoped settings must be in force before the constructor body loads content.
    test_support::TempFolder data{"level01-mission"};
    const test_support::ScopedResourcesRoot resources_{std::filesystem::path(STEALTH_CONTENT_DIR) /
                                                       "resources"};
    const test_support::ScopedLocalizationFolder tables_{STEALTH_CONTENT_DIR};
    const test_support::ScopedPersistentDataPath data_{data.Path().string()};
    std::unique_ptr<engine::World> world;
    engine::SceneManager* scenes = nullptr;
};

TEST_F(Level01Mission, StandingInTheExitZoneWinsTheLevel) {
    OpenLevel();
    QuestManager* runner = QuestManager::Instance();
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(runner->Graph(), nullptr) << "Level_01 has its mission graph";
    EXPECT_EQ(runner->InitialObjectiveMask(), (std::vector<bool>{false, false, false}))
        << "a level never played";
    EXPECT_EQ(CurrentTasks(), (std::vector<std::string>{"reach_exit", "stay_alive"}));
    int completions = 0;
    // Counts calls instead of setting a flag, so a second completion of the same mission would
    // show in the final check.
    runner->OnQuestComplete.Add([&completions] { ++completions; });
    Frames(30);
    EXPECT_EQ(completions, 0) << "nothing wins the level at its start";
    const auto markers = world->FindObjectsOfType<QuestMarkerWidget>();
    ASSERT_EQ(markers.size(), 1u) << "the level has its quest marker";
    EXPECT_TRUE(markers[0]->Shown()) << "the current task waits for the exit";
    ASSERT_NE(markers[0]->Target(), nullptr);
    EXPECT_EQ(markers[0]->Target()->GetGameObject().Name(), "ExitZone");

    // Starts capturing only now, so the win message found below must come from reaching the exit.
    engine::LogCapture log;
    PlaceAtTheExit();
    ASSERT_TRUE(RunUntil([&] { return completions > 0; }, 60));
    EXPECT_TRUE(runner->ObjectiveMask()[0]);
    // Gives the marker two frames to follow the change of task.
    Frames(2);
    EXPECT_FALSE(markers[0]->Shown()) << "the exit task is done";
    ASSERT_TRUE(RunUntil([&] { return log.Contains(LogLevel::Debug, "the level ends in a win"); }));
    // One more second after the win, with the player still in the zone, shows that the completion
    // is not raised again.
    Frames(30);
    EXPECT_EQ(completions, 1);
}

TEST_F(Level01Mission, ThePlayersDeathFailsTheMission) {
    OpenLevel();
    QuestManager* runner = QuestManager::Instance();
    ASSERT_NE(runner, nullptr);
    int failures = 0;
    runner->OnQuestFailed.Add([&failures] { ++failures; });
    CharacterController* player = CharacterController::LocalPlayer();
    player->OnDamage(nullptr, 1000.0f);
    // Asserted before any frame runs: the damage kills at once, and the steps below are only for
    // the mission to notice it.
    ASSERT_TRUE(player->Dead);
    ASSERT_TRUE(RunUntil([&] { return failures > 0; }, 30));
    ASSERT_NE(runner->Graph()->FailedTask, nullptr);
    EXPECT_EQ(runner->Graph()->FailedTask->id, "stay_alive");
    EXPECT_FALSE(runner->Graph()->QuestComplete);
}

TEST_F(Level01Mission, ReopeningAfterTheCheckpointResumesTheMissionThere) {
    OpenLevel();
    // This point lies in the checkpoint's zone, so the save is triggered by the player's position,
    // as in play.
    Place({0, 0, -2});
    ASSERT_TRUE(RunUntil([this] { return CheckpointWritten(); }, 120));
    // That the file exists says nothing about its state, so the test also waits for the save
    // manager to be idle and runs a few frames before reading it.
    ASSERT_TRUE(RunUntil([] { return !SaveManager::IsLoading; }));
    Frames(10);
    // Binary mode keeps the bytes as written. The mission state can be searched for as text
    // because it is stored as readable JSON inside the save.
    std::ifstream file(data.Path() / "save_1.data", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("\"isCurrentState\": true"), std::string::npos)
        << "the checkpoint holds the mission state";

    // The second session starts here, from the main menu and with the player in no level, so the
    // position and tasks checked later have to come from what was saved.
    NewWorld();
    ApplicationManager::Init("MainMenu");
    ASSERT_NE(scenes->LoadScene("MainMenu"), nullptr);
    Frames(5);
    ASSERT_TRUE(ApplicationManager::currentLevel().Set(1, 0));
    // Capturing starts before the load, so that the messages of the restore are included.
    engine::LogCapture log;
    SaveManager::Load();
    // The button must not be pressed before it reports ready; pressing it starts the scene change
    // that the next wait sees through to its end.
    ASSERT_TRUE(RunUntil([] { return StartLevelButton::Ready(); }));
    world->FindObjectOfType<StartLevelButton>()->OnPressed();
    ASSERT_TRUE(RunUntil([] { return !ApplicationManager::IsChangingScene(); }));
    Frames(5);

    auto* checkpoint = world->FindObjectOfType<CheckPoint>();
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_TRUE(checkpoint->Used()) << "the checkpoint is restored as used";
    const CharacterController* player = CharacterController::LocalPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->GetTransform().Position().z, -2.0f, 0.5f) << "at the checkpoint";
    EXPECT_EQ(CurrentTasks(), (std::vector<std::string>{"reach_exit", "stay_alive"}));
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "mission state restored, 2 task(s) current"));
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "mission state"));

    // The write time is taken before the player leaves the zone and enters it again, a movement
    // that would trigger a save if the checkpoint were unused.
    const auto written = std::filesystem::last_write_time(data.Path() / "save_1.data");
    Place({0, 0, -6});
    Frames(5);
    Place({0, 0, -2});
    Frames(30);
    EXPECT_EQ(std::filesystem::last_write_time(data.Path() / "save_1.data"), written)
        << "a used checkpoint does not save again after the restore";

    int completions = 0;
    // The first session's manager was reset with its world, so the restored mission needs a
    // subscription of its own; reaching the exit then proves that it can still be won.
    QuestManager::Instance()->OnQuestComplete.Add([&completions] { ++completions; });
    PlaceAtTheExit();
    ASSERT_TRUE(RunUntil([&] { return completions > 0; }, 60));
}

}  // namespace
