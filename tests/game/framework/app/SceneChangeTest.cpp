/*
 * Runs whole scene changes of ApplicationManager over a small set of scenes and checks the order
 * of their steps, the flags on the way and the scene left at the end. A request starts the change
 * at once, and frames then carry it on until IsChangingScene turns false; a level also waits for
 * its start button. The step lines in the log are the main witness, so a step that is moved, added
 * or dropped in the flow shows up in the expected lists. Other tests cover refused requests,
 * broken scenes, continuing into the next sub-scene and the records made at start-up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/StringCase.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/framework/save/SaveManager.h"
#include "tests/game/framework/app/SceneFlowSupport.h"

namespace flow_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using Strings = std::vector<std::string>;

class SceneChanges : public SceneFlow {};

// Finds the carried record on the object named Player. Returns null when there is no such object
// or it has no record, so a test that reads through it needs a scene with a player.
Carried* PlayerCarried(engine::World& world) {
    engine::GameObject* player = world.Find("Player");
    return player != nullptr ? player->GetComponent<Carried>() : nullptr;
}

TEST_F(SceneChanges, ALevelWaitsBehindTheLoadingScreenUntilItsStartButton) {
    Start("Boot");
    Frames(2);
    // The capture has to exist before the request, because the first steps are logged inside that
    // call.
    LogCapture log;
    ApplicationManager::NavigateToLevel(1, 0, false);
    // The change runs at once up to its first wait.
    EXPECT_FALSE(ApplicationManager::CanStartLevel);
    EXPECT_FALSE(ApplicationManager::FinishLoadScene);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(ApplicationManager::isChangingLevel);
    EXPECT_EQ(ApplicationManager::currentLevel().name(), "level_01");

    ASSERT_TRUE(RunUntil([] { return ApplicationManager::FinishLoadScene; }));
    // Both scenes are open at this point: the loading screen stays in front of the finished level
    // until the button is pressed.
    EXPECT_EQ(Loaded(), (Strings{"Loading", "Level_01"}));
    EXPECT_EQ(world->ActiveScene()->Name(), "Level_01");
    EXPECT_TRUE(ApplicationManager::IsLoading);
    // Two seconds of frames with nothing pressed: the passing of time alone must not let the level
    // start.
    Frames(60);
    EXPECT_TRUE(ApplicationManager::IsChangingScene()) << "the level waits for its start button";
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    PressStart();
    ASSERT_TRUE(RunUntil([] { return !ApplicationManager::IsChangingScene(); }));
    EXPECT_EQ(Loaded(), (Strings{"Level_01"}));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(ApplicationManager::isChangingLevel);

    // Loading is added and made active before Boot is unloaded, so a scene stays open throughout.
    // From Boot no mixer is loaded and both of its moves are skipped with a line; the main menu
    // test starts in a level and sees them made.
    const Strings expected = {
        "begin level_01 (through Loading: true; continuing: false)",
        "selection cleared, level held, time scale 0",
        "no mixer loaded: no move to Silence",
        "sound players cleaned up",
        "Loading added and made active",
        "1 s of silence passed",
        "Boot unloaded",
        "unused assets released",
        "no mixer loaded: no move to Station",
        "level statistics cleared, audio sources stopped",
        "loading level_01 behind the loading screen",
        "level_01 loaded and made active",
        "FinishLoadScene set",
        "the start button was pressed",
        "the level may run",
        "Loading unloaded",
        "time scale 1",
        "done: level_01",
    };
    EXPECT_EQ(Steps(log), expected);
    // CanStartLevel FinishLoadScene IsLoading timeScale, as each step leaves them.
    const std::vector<std::pair<std::string, std::string>> flags = {
        {"begin", "1 0 0 1"},
        {"selection cleared", "0 0 0 0"},
        {"loading level_01", "0 0 1 0"},
        {"FinishLoadScene set", "0 1 1 0"},
        {"the start button", "1 1 0 0"},
        {"time scale 1", "1 1 0 1"},
    };
    // For example, "0 1 1 0" at FinishLoadScene means that the level is loaded but still held,
    // still counts as loading, and time stands still. Only the button changes the first and third,
    // and the time scale returns two steps later, after Loading has been unloaded.
    for (const auto& [step, expectedFlags] : flags) {
        EXPECT_EQ(FlagsAt(log, step), expectedFlags) << step;
    }
    // A change that nothing disturbs must not log a single warning.
    for (const auto& e : log.Entries()) {
        EXPECT_NE(e.level, LogLevel::Warning) << e.message;
    }
}

TEST_F(SceneChanges, TheMainMenuIsLoadedDirectlyAfterTheOldSceneFreezesForASecond) {
    Start("Level_01");
    EXPECT_TRUE(ApplicationManager::CanStartLevel) << "a start in a level may run at once";
    EXPECT_EQ(ApplicationManager::currentLevel().index(), 1);
    Frames(5);
    LogCapture log;
    // Unscaled time is needed here, since the scaled clock stands still while the time scale is 0.
    const double started = world->GetClock().UnscaledTime();
    ApplicationManager::NavigateToMainMenu();
    // The selection is emptied by the request itself, while the old level is still loaded.
    EXPECT_TRUE(ApplicationManager::currentLevel().Empty());
    // Twenty frames are about two thirds of a second, still inside the second of silence that
    // comes before the load.
    Frames(20);
    EXPECT_EQ(Loaded(), (Strings{"Level_01"})) << "the old scene stays, frozen";
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    ASSERT_TRUE(RunUntil([] { return !ApplicationManager::IsChangingScene(); }));
    const double took = world->GetClock().UnscaledTime() - started;
    EXPECT_GT(took, 1.0);
    EXPECT_LT(took, 1.2) << "a second of silence, then the menu at once";
    EXPECT_EQ(Loaded(), (Strings{"MainMenu"}));
    EXPECT_FALSE(ApplicationManager::CanStartLevel);
    EXPECT_FALSE(ApplicationManager::FinishLoadScene);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // This way has no loading screen: nothing is added beside the old scene, and the menu replaces
    // it in one load. For the same reason there is no FinishLoadScene step and no wait for a
    // button.
    const Strings expected = {
        "begin MainMenu (through Loading: false; continuing: false)",
        "selection cleared, level held, time scale 0",
        "mixer moves to Silence over 3 s",
        "sound players cleaned up",
        "1 s of silence passed",
        "mixer moves to Station over 0 s",
        "level statistics cleared, audio sources stopped",
        "MainMenu loaded as the only scene",
        "time scale 1",
        "done: MainMenu",
    };
    EXPECT_EQ(Steps(log), expected);
}

// A request while a change runs is dropped before it touches the selection.
TEST_F(SceneChanges, ASecondRequestWhileAChangeRunsIsDroppedWithItsWarning) {
    Start("Boot");
    ApplicationManager::NavigateToLevel(1, 0, false);
    // Three frames, and one more after each case, stay well inside the first change's second of
    // silence, so each request below meets a change that is still running.
    Frames(3);
    struct Case {
        const char* name;
        void (*request)();
        const char* scene;
        std::size_t warnings;
    };
    const std::vector<Case> cases = {
        {"main menu", [] { ApplicationManager::NavigateToMainMenu(); }, "MainMenu", 1},
        {"another level", [] { ApplicationManager::NavigateToLevel(2, 2, false); }, "level_02_2",
         1},
        // Level 1 has one scene: the continue is refused first, then its way
        // out to the main menu.
        {"a continue", [] { ApplicationManager::ContinueLevel(); }, "MainMenu", 2},
        {"the selected level", [] { (void)ApplicationManager::NavigateToSelectedLevel(); },
         "level_01", 1},
        {"a scene by name",
         [] { (void)ApplicationManager::LoadHeavyScene("Level_03_1", true, false); }, "Level_03_1",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        c.request();
        ASSERT_EQ(log.Count(LogLevel::Warning), c.warnings);
        // The last entry is compared, not the first, because a continue logs its own refusal
        // before the dropped way to the menu is reported.
        EXPECT_EQ(log.Entries().back().message,
                  std::string("Attempted to load another scene ") + c.scene +
                      " while previous operation is still in progress");
        EXPECT_EQ(ApplicationManager::currentLevel().name(), "level_01");
        EXPECT_EQ(ApplicationManager::currentLevel().index(), 1);
        EXPECT_TRUE(ApplicationManager::isChangingLevel);
        Frames(1);
    }
    // After five dropped requests the first change still runs to its end and opens the level it
    // was asked for.
    ASSERT_TRUE(EnterLevel());
    EXPECT_EQ(Loaded(), (Strings{"Level_01"}));
}

TEST_F(SceneChanges, ALevelTheBuildOrTheCatalogueLacksLeadsToTheMainMenu) {
    struct Case {
        int index;
        int subIndex;
    };
    // The build has no level 9 at all, while 1:4 and 2:3 ask for sub-scenes that the existing
    // levels 1 and 2 do not have.
    for (const Case& c : {Case{9, 0}, Case{1, 4}, Case{2, 3}}) {
        // The trace joins both numbers into one: 90, 14 and 23.
        SCOPED_TRACE(c.index * 10 + c.subIndex);
        Restart();
        Start("Boot");
        LogCapture log;
        ApplicationManager::NavigateToLevel(c.index, c.subIndex, false);
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 engine::Format("Failed to navigate to {0}:{1}, scene was not "
                                                "found in build",
                                                c.index, c.subIndex)));
        ASSERT_TRUE(RunUntil([] { return !ApplicationManager::IsChangingScene(); }));
        EXPECT_EQ(Loaded(), (Strings{"MainMenu"}));
        EXPECT_FALSE(ApplicationManager::isChangingLevel);
    }
}

// A level scene that cannot be loaded ends the change in the main menu, never
// with no scene open or a loading screen waiting for nothing.
TEST_F(SceneChanges, ALevelWhoseSceneCannotBeLoadedFallsBackToTheMainMenu) {
    struct Case {
        const char* broken;
        const char* first;
        bool continuing;
    };
    for (const Case& c :
         {Case{"Level_01", "Boot", false}, Case{"Level_02_2", "Level_02_1", true}}) {
        SCOPED_TRACE(c.broken);
        Restart();
        // The JSON breaks off inside its object list, so the level can still be selected but fails
        // when its scene is read. It is written before the start so that the change meets the
        // broken file.
        content.Write(std::string("scenes/") + c.broken + ".json",
                      "{\"version\": 1, \"objects\": [");
        Start(c.first);
        Frames(2);
        LogCapture log;
        // The two cases reach the broken scene by different ways, one by a direct request and one
        // by continuing from the sub-scene before it.
        if (c.continuing) {
            ApplicationManager::ContinueLevel();
        } else {
            ApplicationManager::NavigateToLevel(1, 0, false);
        }
        ASSERT_TRUE(RunUntil([] { return !ApplicationManager::IsChangingScene(); }));
        EXPECT_EQ(Loaded(), (Strings{"MainMenu"}));
        // The message names the level in lower case, as the selection does, while the scene files
        // are written with capitals.
        EXPECT_TRUE(log.Contains(LogLevel::Error,
                                 engine::ToLowerAscii(c.broken) +
                                     " could not be loaded; the game goes back to the main menu"));
        EXPECT_FALSE(ApplicationManager::IsLoading);
        EXPECT_FALSE(ApplicationManager::FinishLoadScene) << "no start button is offered";
        EXPECT_TRUE(ApplicationManager::currentLevel().Empty());
        EXPECT_FALSE(ApplicationManager::isChangingLevel);
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        const Strings steps = Steps(log);
        ASSERT_GE(steps.size(), 3u);
        // Just the last three steps are compared, since the two ways into the failure differ in
        // what they log before it.
        EXPECT_EQ(Strings(steps.end() - 3, steps.end()),
                  (Strings{"MainMenu loaded as the only scene", "time scale 1", "done: MainMenu"}));
        // Neither step may appear: the first would offer a start button for a level that is not
        // there, and the second would ask for a checkpoint of it.
        for (const std::string& step : steps) {
            EXPECT_NE(step, "FinishLoadScene set");
            EXPECT_NE(step, "checkpoint of the new sub-scene requested");
        }
    }
}

TEST_F(SceneChanges, ALevelBuiltOnlyAsSubScenesOpensItsFirst) {
    Start("Boot");
    // Level 2 has no level_02 scene in the build, only level_02_1 and level_02_2, so the sub-index
    // 0 asked for is turned into 1 within the call.
    ApplicationManager::NavigateToLevel(2, 0, false);
    EXPECT_EQ(ApplicationManager::currentLevel().name(), "level_02_1");
    EXPECT_EQ(ApplicationManager::currentLevel().subIndex(), 1);
    ASSERT_TRUE(EnterLevel());
    EXPECT_EQ(Loaded(), (Strings{"Level_02_1"}));
}

TEST_F(SceneChanges, ContinuingCarriesThePlayersRecordOnceTheMissionStandsStill) {
    Start("Level_02_1");
    Frames(3);
    // A value other than 0, which is what a record that was not carried over shows, so the new
    // scene's own player cannot pass for the old one.
    PlayerCarried(*world)->Stamina = 42;
    auto* runner = world->FindObjectOfType<FlowRunner>();
    // The mission counts as changing for 10 frames, and the scene change has to wait this out
    // before it holds the level or records anything.
    runner->changingFrames = 10;
    LogCapture log;
    ApplicationManager::ContinueLevel();
    EXPECT_TRUE(ApplicationManager::CanStartLevel) << "nothing is held while the mission changes";
    // Eight frames are still within those 10, so the old scene is loaded and the level keeps
    // running.
    Frames(8);
    EXPECT_EQ(Loaded(), (Strings{"Level_02_1"}));
    EXPECT_TRUE(ApplicationManager::CanStartLevel);
    ASSERT_TRUE(EnterLevel());
    EXPECT_EQ(Loaded(), (Strings{"Level_02_2"}));
    EXPECT_EQ(ApplicationManager::currentLevel().subIndex(), 2);
    ASSERT_NE(PlayerCarried(*world), nullptr);
    EXPECT_EQ(PlayerCarried(*world)->Stamina, 42) << "the record came along";
    EXPECT_EQ(PlayerCarried(*world)->loads, 0) << "only the arsenal hears of the restore";

    const Strings steps = Steps(log);
    ASSERT_GE(steps.size(), 3u);
    // Index 1 is the step right after the begin line: state and record must be taken while the old
    // scene is loaded, because its player goes with it.
    EXPECT_EQ(steps[1], "mission state and player record kept");
    EXPECT_NE(std::find(steps.begin(), steps.end(), "mission state and player record carried over"),
              steps.end());
    // One frame after the change a checkpoint of the new sub-scene is written.
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "checkpoint of the new sub-scene requested"));
    // The request only starts the save, so the test waits for the file itself. Its name carries
    // both level and sub-scene, 2 and 2.
    ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(DataFile("save_2_2.data")); }, 10));
    int last = 0;
    EXPECT_TRUE(Ostrel::GameSave::SaveManager::GetLastSavedLevelIndex(last));
    // The last saved level is given as the level's index alone, without the sub-scene.
    EXPECT_EQ(last, 2);
}

TEST_F(SceneChanges, AFailedRestoreOfTheCarriedRecordFinishesTheChangeWithoutIt) {
    Start("Level_03_1");
    Frames(3);
    PlayerCarried(*world)->Stamina = 42;
    LogCapture log;
    ApplicationManager::ContinueLevel();
    // A failed restore must not leave the change marked as running, or later requests would be
    // dropped as coming during another change.
    ASSERT_TRUE(EnterLevel()) << "the change ends";
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Failed to restore the carried-over player record, the level "
                             "starts without it"));
    EXPECT_EQ(Loaded(), (Strings{"Level_03_2"}));
    // The new scene's player keeps its own 0, with nothing of the 42 brought over.
    EXPECT_EQ(PlayerCarried(*world)->Stamina, 0);
    ApplicationManager::NavigateToMainMenu();
    EXPECT_TRUE(ApplicationManager::IsChangingScene()) << "later changes are accepted";
}

TEST_F(SceneChanges, ASingleSceneLevelCannotBeContinued) {
    Start("Level_01");
    LogCapture log;
    ApplicationManager::ContinueLevel();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can't continue single scene level 1"));
    // The refused continue turns into a change to the main menu, so the player is not left in a
    // level that has nowhere to go.
    ASSERT_TRUE(RunUntil([] { return !ApplicationManager::IsChangingScene(); }));
    EXPECT_EQ(Loaded(), (Strings{"MainMenu"}));
}

TEST_F(SceneChanges, StartUpRecordsTheUserOnceAndReadsTheBuild) {
    Start("Boot");
    // The scene names are held in lower case, the same form as the names of selected levels such
    // as level_01, and the list is compared in its order.
    EXPECT_EQ(ApplicationManager::scenesInBuild,
              (Strings{"boot", "mainmenu", "loading", "level_01", "level_02_1", "level_02_2",
                       "level_03_1", "level_03_2"}));
    EXPECT_TRUE(ApplicationManager::currentLevel().Empty()) << "the boot scene names no level";
    ASSERT_NE(ApplicationManager::currentPlayer(), nullptr);
    EXPECT_EQ(ApplicationManager::currentPlayer()->Id(), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("NewUser"), 1);
    std::vector<std::string> sent;
    for (const auto& event : engine::Analytics::RecordedEvents()) {
        sent.push_back(event.name);
    }
    EXPECT_EQ(sent, (Strings{"NewUser", "LaunchInfo"}));
    // The recorded events are cleared so that those of the second start stand alone. The stored
    // preferences stay, and through them the user is known again.
    engine::Analytics::ClearRecorded();
    Restart();
    Start("Boot");
    ASSERT_EQ(engine::Analytics::RecordedEvents().size(), 1u) << "a known user is not new";
    EXPECT_EQ(engine::Analytics::RecordedEvents()[0].name, "LaunchInfo");

    // Asking changes the answer: the first call returns true and stores the mark in FirstLaunch,
    // so the second returns false.
    EXPECT_TRUE(ApplicationManager::IsFirstlaunch());
    EXPECT_FALSE(ApplicationManager::IsFirstlaunch());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstLaunch"), 1);

    LogCapture log;
    // With no level selected the request is refused outright. It returns false and starts no
    // change, not even the one to the main menu that a missing level leads to.
    EXPECT_FALSE(ApplicationManager::NavigateToSelectedLevel());
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Can't navigate to the selected level: it is null"));
    EXPECT_FALSE(ApplicationManager::IsChangingScene());
}

}  // namespace
}  // namespace flow_test
