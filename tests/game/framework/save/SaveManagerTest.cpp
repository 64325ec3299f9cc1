/*
 * Runs the save manager inside a running scene flow and checks what it leaves on disk, in its
 * index and in the reopened level. A round trip here is: start a scene, save, go to the main menu,
 * select the level, load, and press the start button to let the load finish. Checkpoints are
 * separate files per level or sub-level, and save.db is the index that names them, so several
 * tests compare both. Save and Load only begin their work, which is why frames are run before
 * results are read. Tests that boot once per case call Restart first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/serialization/AtomicFile.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/save/SaveManager.h"
#include "game/ui/menus/StartLevelButton.h"
#include "tests/game/framework/app/SceneFlowSupport.h"

namespace flow_test {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using Ostrel::GameSave::SaveData;
using Ostrel::GameSave::SaveManager;
using Strings = std::vector<std::string>;

class SaveManagers : public SceneFlow {
protected:
    // Both lookups are dereferenced unchecked, so the object must exist and have a Carried
    // component. The tests look objects up anew after a scene change instead of holding the
    // reference.
    Carried& Of(const std::string& object) { return *world->Find(object)->GetComponent<Carried>(); }
    // Saves and runs until the checkpoint is written.
    void SaveNow() {
        SaveManager::Save(false);
        // Two frames are enough only while the mission stands still; a mission that is changing
        // puts the write off for longer.
        Frames(2);
    }
    // Runs a load to its end, pressing the start button when it shows.
    bool FinishLoad() {
        // False means the button never became ready, so the caller's ASSERT_TRUE stops the test
        // before it reads a level that is only half loaded.
        if (!RunUntil([] { return StartLevelButton::Ready(); })) {
            return false;
        }
        PressStart();
        return RunUntil([] { return !ApplicationManager::IsChangingScene(); });
    }
    // ASSERT_TRUE needs a function that returns void, as this one does. No button is pressed here:
    // the change to the menu ends by itself.
    void GoToMainMenu() {
        ApplicationManager::NavigateToMainMenu();
        ASSERT_TRUE(RunUntil([] { return !ApplicationManager::IsChangingScene(); }));
    }
    void Write(const std::string& name, const std::string& text) {
        // Binary mode keeps the bytes exactly as given, and the temporary stream closes at the end
        // of the statement, so the file is complete before the next line runs.
        std::ofstream(DataFile(name), std::ios::binary) << text;
    }
    int completions = 0;
    void CountCompletions() {
        // Every call registers one more handler, so two live ones would count a single load twice.
        // The handler holds a pointer to this fixture and is valid only as long as it.
        SaveManager::OnLoadComplete.Add([this] { ++completions; });
    }
};

TEST_F(SaveManagers, CheckpointFilesAreNamedByLevelAndSubLevel) {
    struct Case {
        int level;
        int sub;
        const char* name;
    };
    // A sub-level of 0 or -1 adds no suffix, while 2 gives save_3_2.data. Numbers are not padded,
    // unlike those in scene names such as Level_01.
    for (const Case& c : {Case{3, 0, "save_3.data"}, Case{3, -1, "save_3.data"},
                          Case{3, 2, "save_3_2.data"}, Case{12, 1, "save_12_1.data"}}) {
        EXPECT_EQ(SaveManager::GetSaveFileNameForLevel(c.level, c.sub), DataFile(c.name));
    }
    EXPECT_EQ(SaveManager::SaveDataFileName(), DataFile("save.db"));
    EXPECT_EQ(SaveManager::SaveFileNameBase(), DataFile("save_"));
}

TEST_F(SaveManagers, WithoutAReadableIndexTheCheckpointsAreFoundAgainAndANewIndexIsWritten) {
    struct Case {
        const char* name;
        bool writeIndex;
        std::string index;
        std::size_t entries;
        const char* warning;  // empty: nothing is logged
    };
    // Lists only save_1.data although save_2_1.data will lie beside it. One entry after the start
    // therefore shows that a readable index is taken as it stands; a search of the folder would
    // give 2.
    SaveData valid;
    valid.levels = {{1, 0, DataFile("save_1.data")}};
    valid._lastSaved = 1;
    const std::vector<Case> cases = {
        {"no index", false, "", 2, "is missing"},
        {"an unreadable index", true, "not an index", 2, "damaged"},
        {"a good index", true, "", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // The case before has left its own save.db behind. Removing a file that does not exist is
        // no error, so the first case passes through here too.
        fs::remove(DataFile("save.db"));
        fs::remove(DataFile("save.db.corrupt"));
        Write("save_1.data", "checkpoint");
        Write("save_2_1.data", "checkpoint");
        // Decoys for the search: one has a checkpoint name with something in front, the other only
        // shares the extension. The expected 2 entries are save_1.data and save_2_1.data; a match
        // anywhere in the name would give 3.
        Write("mysave_1.data", "not ours");
        Write("progress.data", "kept");
        if (c.writeIndex && c.index.empty()) {
            ASSERT_TRUE(valid.Save(DataFile("save.db")));
        } else if (c.writeIndex) {
            Write("save.db", c.index);
        }
        // Capturing begins before the start, because the index is read and the warnings are logged
        // while the scene comes up.
        LogCapture log;
        Start("Level_01");
        ASSERT_NE(SaveManager::Instance(), nullptr);
        EXPECT_TRUE(fs::exists(DataFile("save_1.data")));
        EXPECT_TRUE(fs::exists(DataFile("save_2_1.data")));
        EXPECT_TRUE(fs::exists(DataFile("mysave_1.data")));
        EXPECT_TRUE(fs::exists(DataFile("progress.data")));
        bool fresh = false;
        // Reads the file itself instead of asking the manager, so the check covers what the next
        // run would find. The callback sets fresh when Load cannot use the file.
        const SaveData written = SaveData::Load(DataFile("save.db"), [&] { fresh = true; });
        EXPECT_FALSE(fresh) << "a readable index is on disk";
        EXPECT_EQ(written.levels.size(), c.entries);
        if (std::string_view(c.warning).empty()) {
            EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "nothing is logged";
        } else {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, DataFile("save.db")));
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        }
    }
}

TEST_F(SaveManagers, TheFirstSaveManagerIsKeptForTheRun) {
    Start("MainMenu");
    SaveManager* first = SaveManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetGameObject().GetScene()->IsPersistent());
    ApplicationManager::NavigateToLevel(1, 0, false);
    ASSERT_TRUE(EnterLevel());
    // The level scene brings a SaveManager of its own. The equal pointer shows that the first one
    // stays in charge, and the count of 1 that the second is really gone, not just ignored.
    EXPECT_EQ(SaveManager::Instance(), first);
    EXPECT_EQ(world->FindObjectsOfType<SaveManager>().size(), 1u)
        << "the level's copy destroyed its object";
}

TEST_F(SaveManagers, ASaveWaitsForTheMissionToStandStillThenForTheEndOfTheFrame) {
    Start("Level_01");
    Frames(3);
    // Static so that the handler, which captures nothing, can reach it. It outlives one run of the
    // test and is therefore cleared first.
    static std::vector<std::pair<MissionsLink::NotificationType, float>> posted;
    posted.clear();
    {
        // The handler is in place only for this block, so posted holds just what the Save call
        // announces at once, before a frame has run.
        const decltype(MissionsLink::AddNotification)::Scoped feed(
            MissionsLink::AddNotification,
            [](MissionsLink::NotificationType type, const std::string&, float seconds) {
                posted.emplace_back(type, seconds);
            });
        world->FindObjectOfType<FlowRunner>()->changingFrames = 4;
        SaveManager::Save(false);
    }
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, MissionsLink::NotificationType::Info);
    EXPECT_EQ(posted[0].second, 3.0f);
    EXPECT_FALSE(fs::exists(DataFile("save_1.data"))) << "nothing in the frame it was asked for";
    // With changingFrames at 4, three frames are too few and six are enough: the request is kept
    // while the mission changes and carried out afterwards, not dropped.
    Frames(3);
    EXPECT_FALSE(fs::exists(DataFile("save_1.data"))) << "the mission still changes";
    Frames(3);
    ASSERT_TRUE(fs::exists(DataFile("save_1.data")));
    const SaveData::Level* entry = SaveManager::Instance()->saveData.Get(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(*entry, (SaveData::Level{1, 0, DataFile("save_1.data")}));
    int last = 0;
    EXPECT_TRUE(SaveManager::GetLastSavedLevelIndex(last));
    EXPECT_EQ(last, 1);
    // The index on disk must match the one in memory, or a restart would not know of the new
    // checkpoint.
    EXPECT_EQ(SaveData::Load(DataFile("save.db")).levels, SaveManager::Instance()->saveData.levels);

    SaveManager::Delete();
    EXPECT_FALSE(fs::exists(DataFile("save_1.data")));
    // With no saved level left the call returns false and does not touch its out parameter, so
    // last still holds the 1 from the call above.
    EXPECT_FALSE(SaveManager::GetLastSavedLevelIndex(last));
    EXPECT_EQ(last, 1);
}

// The continue into sub-level 2 saves it; that write fails, so the index
// still names sub-level 1's file, which is still there.
TEST_F(SaveManagers, AFailedCheckpointWriteKeepsThePreviousCheckpoint) {
    Start("Level_02_1");
    SaveNow();
    // Keeps the bytes, since a check that the file exists would not notice one that was cut short
    // or rewritten.
    const auto before = engine::ReadFileBytes(DataFile("save_2_1.data"), 1 << 20);
    ASSERT_TRUE(before.Ok());
    // A folder that is not empty now has the checkpoint's name, so no file can be put in its place
    // and the write fails.
    fs::create_directories(DataFile("save_2_2.data") + "/blocked");
    LogCapture log;
    ApplicationManager::ContinueLevel();
    ASSERT_TRUE(EnterLevel());
    Frames(3);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Failed serialization to " + DataFile("save_2_2.data")));
    const auto after = engine::ReadFileBytes(DataFile("save_2_1.data"), 1 << 20);
    ASSERT_TRUE(after.Ok());
    EXPECT_EQ(after.Value(), before.Value());
    EXPECT_EQ(*SaveManager::Instance()->saveData.Get(2),
              (SaveData::Level{2, 1, DataFile("save_2_1.data")}));
}

TEST_F(SaveManagers, ALoadReopensTheLevelAndRestoresItsCheckpoint) {
    Start("Level_01");
    Frames(2);
    // The values differ from each other and from the 0 a fresh crate has, so a skipped restore or
    // one that mixes up the objects would show.
    Of("Crate").Stamina = 7;
    Of("Player").Stamina = 5;
    SaveNow();
    GoToMainMenu();
    // Load takes the level from currentLevel, so the selection has to come before it.
    ASSERT_TRUE(ApplicationManager::currentLevel().Set(1, 0));
    CountCompletions();

    SaveManager::Load();
    EXPECT_TRUE(SaveManager::IsLoading);
    EXPECT_TRUE(ApplicationManager::IsChangingScene());
    SaveManager::Load();  // ignored while the first one runs
    // Stops between the opening of the scene and the restore: the crate still has its fresh 0, and
    // the 7 appears only once FinishLoad has run.
    ASSERT_TRUE(RunUntil([] { return ApplicationManager::FinishLoadScene; }));
    EXPECT_TRUE(SaveManager::IsLoading) << "the level may not start before the restore";
    EXPECT_EQ(Of("Crate").Stamina, 0);
    ASSERT_TRUE(FinishLoad());
    EXPECT_FALSE(SaveManager::IsLoading);
    EXPECT_FALSE(SaveManager::IsDeserializing);
    EXPECT_EQ(Of("Crate").Stamina, 7);
    EXPECT_EQ(Of("Player").Stamina, 5);
    // One restore and one completion, although Load was called twice.
    EXPECT_EQ(Of("Crate").loads, 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(SaveManagers, ALoadOfTheSavedSubLevelOpensThatSubScene) {
    Start("Level_02_1");
    ApplicationManager::ContinueLevel();
    ASSERT_TRUE(EnterLevel());
    Frames(3);
    ASSERT_TRUE(fs::exists(DataFile("save_2_2.data")));
    GoToMainMenu();
    // Set(2, 0) picks the first built sub-scene, 1, while the checkpoint is of sub-level 2. The
    // load must follow the index entry and not this selection.
    ASSERT_TRUE(ApplicationManager::currentLevel().Set(2, 0));
    EXPECT_EQ(ApplicationManager::currentLevel().subIndex(), 1);
    SaveManager::Load();
    ASSERT_TRUE(FinishLoad());
    EXPECT_EQ(Loaded(), (Strings{"Level_02_2"}));
}

TEST_F(SaveManagers, ABrokenOrMissingCheckpointStillStartsTheFreshLevel) {
    struct Case {
        const char* name;
        const char* content;  // null: no file
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"unreadable", "\x05\x00\x00\x00garbage", "Failed deserialization from "},
        {"missing", nullptr, "Failed opening "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Start("Level_01");
        SaveNow();
        ASSERT_TRUE(fs::exists(DataFile("save_1.data")));
        if (c.content != nullptr) {
            // The length is passed because the content has zero bytes: 4 bytes and the 7 letters
            // of garbage make 11. Built from the pointer alone, the string would end after its
            // first byte.
            Write("save_1.data", std::string(c.content, 11));
        } else {
            // Only the checkpoint goes; the index still names it, so the load tries to open it and
            // fails there.
            fs::remove(DataFile("save_1.data"));
        }
        GoToMainMenu();
        ASSERT_TRUE(ApplicationManager::currentLevel().Set(1, 0));
        CountCompletions();
        // The fixture lives through both cases, so the count of the first is cleared.
        completions = 0;
        LogCapture log;
        SaveManager::Load();
        ASSERT_TRUE(FinishLoad());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning + DataFile("save_1.data")));
        EXPECT_EQ(Loaded(), (Strings{"Level_01"}));
        // A failed restore still ends the load: the completion runs once and IsLoading falls, with
        // the level open as if it had never been saved.
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(SaveManager::IsLoading);
    }
}

TEST_F(SaveManagers, ALoadWhoseNavigationIsRefusedEndsAtOnce) {
    Start("Level_01");
    Frames(2);
    CountCompletions();
    // Deliberately not waited for: the change to the menu is still running when Load asks for its
    // own scene, and that request is refused.
    ApplicationManager::NavigateToMainMenu();
    ASSERT_TRUE(ApplicationManager::currentLevel().Set(1, 0));
    LogCapture log;
    SaveManager::Load();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Attempted to load another scene level_01"));
    EXPECT_FALSE(SaveManager::IsLoading) << "nothing is left waiting for a level";
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(RunUntil([] { return !ApplicationManager::IsChangingScene(); }));
    EXPECT_EQ(Loaded(), (Strings{"MainMenu"}));
}

TEST_F(SaveManagers, ACheckpointOfASubLevelThatCannotOpenIsNotRestoredElsewhere) {
    Start("Level_01");
    SaveNow();
    // Changes only the entry in memory, which SaveNow has just created; the checkpoint file stays
    // readable. Level 1 has no sub-scenes, so sub-level 5 cannot be opened.
    SaveManager::Instance()->saveData.levels[0].subIndex = 5;
    GoToMainMenu();
    ASSERT_TRUE(ApplicationManager::currentLevel().Set(1, 0));
    LogCapture log;
    SaveManager::Load();
    ASSERT_TRUE(FinishLoad());
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning, "The checkpoint of level 1 is of sub-level 5, which cannot be opened"));
    // The missing debug line shows that the restore was skipped, not merely warned about: the
    // state of one sub-level must not land in another scene.
    EXPECT_FALSE(log.Contains(LogLevel::Debug, "Save manager: level 1 restored"));
    EXPECT_EQ(Loaded(), (Strings{"Level_01"}));
}

}  // namespace
}  // namespace flow_test
