/*
 * Checks how progress and statistics are counted, saved and read back, and what happens when a
 * stored file cannot be used. Both live in static stores, so the fixture clears them around each
 * test and points the persistent data path at a temporary folder. Tests change a store, save it,
 * drop the copy in memory and load again, so that the compared values come from the file. The last
 * test sends the level counters through a checkpoint string instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/nrbf/GraphReader.h"
#include "engine/serialization/nrbf/Shapes.h"
#include "game/framework/progress/GameProgress.h"
#include "game/framework/progress/StatSaver.h"
#include "game/framework/progress/Statistics.h"
#include "game/framework/save/ComponentSavedSerializer.h"
#include "game/framework/save/Surrogates.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/DataFileFaults.h"
#include "tests/support/ScopedSetting.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

// The stores outlive a test, so they are cleared on both sides: before it, for whatever ran
// earlier in the process, and after it, so that nothing read from this folder stays cached once
// the folder is gone.
class Stores : public ::testing::Test {
protected:
    void SetUp() override {
        GameProgress::ResetForTests();
        Statistics::LevelStatisticsData = {};
        Statistics::GameStatisticsData = {};
    }
    void TearDown() override {
        GameProgress::ResetForTests();
        Statistics::LevelStatisticsData = {};
        Statistics::GameStatisticsData = {};
        engine::Application::ResetForTests();
    }

    // Has to be declared before data_, whose initialiser takes its path; it is also destroyed
    // after it.
    platform_test::TempFolder folder;
    const test_support::ScopedPersistentDataPath data_{folder.Path().string()};
};

using Mask = std::vector<bool>;

// Copies the mask into a plain vector, so that length and flags are compared in one step.
Mask Flags(const LevelProgress& level) {
    return Mask(level.ObjectiveMask.begin(), level.ObjectiveMask.end());
}

TEST_F(Stores, ALevelNeverPlayedGetsAnUnsavedEntry) {
    // Asking for a level makes its entry, which is why the record then holds one. Nothing reaches
    // the disk until SaveProgress is called.
    const LevelProgress level = GameProgress::GetLevel(4);
    EXPECT_EQ(level.Index, 4);
    EXPECT_FALSE(level.Success);
    EXPECT_EQ(Flags(level), (Mask{false, false, false}));
    EXPECT_EQ(GameProgress::Progress().Levels.size(), 1u);
    EXPECT_FALSE(fs::exists(GameProgress::ProgressPath()));
}

TEST_F(Stores, WinsMergeTheirObjectivesAndSurviveTheFile) {
    (void)GameProgress::GetLevel(7);
    // Masks are merged by "or", so an objective once met stays met: {true, false, false} and
    // {false, false, true} give {true, false, true}. The win also sets Success.
    GameProgress::SetLevelProgress(2, {true, false, false});
    GameProgress::SetLevelProgress(2, {false, false, true});
    EXPECT_EQ(Flags(GameProgress::GetLevel(2)), (Mask{true, false, true}));
    EXPECT_TRUE(GameProgress::GetLevel(2).Success);
    ASSERT_TRUE(GameProgress::SaveProgress());

    // Drops the record in memory, so that the next Progress() call has to read the file.
    GameProgress::ResetForTests();
    const Progress& back = GameProgress::Progress();
    ASSERT_EQ(back.Levels.size(), 2u);
    EXPECT_EQ(back.Levels[0].Index, 7) << "entries keep the order they were made in";
    EXPECT_EQ(Flags(back.Levels[1]), (Mask{true, false, true}));

    // The file is also read as a bare graph. A round trip alone would still pass if writer and
    // reader changed together, so class name, version and element type are pinned here.
    auto bytes = engine::ReadFileBytes(GameProgress::ProgressPath(), 1 << 20);
    auto graph = engine::nrbf::ReadGraph(bytes.Value());
    ASSERT_TRUE(graph.Ok());
    const auto* root = graph.Value().root.AsRecord();
    EXPECT_EQ(root->className, "Progress");
    EXPECT_EQ(*root->Find("Version")->AsPrimitive(), engine::nrbf::PrimitiveValue(std::int32_t{1}));
    auto levels = engine::nrbf::ListItems(*root->Find("Levels"));
    // Item 1 is level 2, because the entry of level 7 was made first.
    const auto* mask = levels.Value()[1].AsRecord()->Find("ObjectiveMask")->AsPrimitiveArray();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->elementType, engine::nrbf::PrimitiveType::Boolean);
}

TEST_F(Stores, MasksOfAnotherLengthMergeOverTheLongerOne) {
    // An entry written by a version whose levels had two objectives.
    LevelProgress stored{1, false, {}};
    stored.ObjectiveMask = {true, false};
    // The entry goes straight into the record, so that the file receives a mask of two flags.
    GameProgress::Progress().Levels.push_back(stored);
    ASSERT_TRUE(GameProgress::SaveProgress());
    GameProgress::ResetForTests();
    ASSERT_EQ(Flags(GameProgress::GetLevel(1)), (Mask{true, false})) << "read as stored";
    // Position by position, {true, false} and {false, true, true} give true from the old mask,
    // true from the new one, and the third flag from the longer mask alone.
    GameProgress::SetLevelProgress(1, {false, true, true});
    EXPECT_EQ(Flags(GameProgress::GetLevel(1)), (Mask{true, true, true}));
    GameProgress::SetLevelProgress(1, {false});
    EXPECT_EQ(Flags(GameProgress::GetLevel(1)), (Mask{true, true, true})) << "shorter: no loss";
}

TEST_F(Stores, AnEntryHeldByTheCallerOutlivesTheEntriesMadeAfterIt) {
    static_assert(!std::is_reference_v<decltype(GameProgress::GetLevel(1))>,
                  "an entry in the record moves when a later call makes another");
    // Binding the returned value to a const reference keeps that temporary alive until the test
    // ends, so held is a separate copy and not a view into the record.
    const LevelProgress& held = GameProgress::GetLevel(1);
    // Levels 2 to 64 together with level 1 make the 64 entries counted at the end; the later calls
    // for level 1 find its entry and add none.
    for (std::int32_t index = 2; index <= 64; ++index) {
        (void)GameProgress::GetLevel(index);  // each may move the record's entries
    }
    GameProgress::SetLevelProgress(1, {true, true, true});
    EXPECT_EQ(held.Index, 1);
    EXPECT_FALSE(held.Success) << "a copy taken before the win";
    EXPECT_EQ(Flags(held), (Mask{false, false, false}));
    EXPECT_TRUE(GameProgress::GetLevel(1).Success);
    EXPECT_EQ(GameProgress::Progress().Levels.size(), 64u);
}

// One file of the player's data, read and written by its owner.
struct PlayerFile {
    const char* name;
    std::function<std::string()> path;
    std::function<bool()> loadsEmpty;  // reads the file again; true when nothing came of it
    // Puts something into the store before writing, so that a sound file does not load as empty.
    std::function<bool()> save;
};

// A fault in place of the file, and the words the warning gives for it.
struct FileFault {
    const char* what;
    // Creates the fault at file, where the good copy has been removed unless unprivileged is set.
    // Only the link makes use of outside.
    std::function<void(const fs::path& file, const fs::path& outside)> make;
    const char* reason;
    bool unprivileged;  // read with an ordinary user's rights (root reads anything)
};

TEST_F(Stores, AFileThatCannotBeUsedIsAWarningWithTheReasonAndIsKeptAside) {
    const platform_test::TempFolder outside("progress-outside");
    const PlayerFile files[] = {
        {"progress", [] { return GameProgress::ProgressPath(); },
         [] {
             GameProgress::ResetForTests();
             return GameProgress::Progress().Levels.empty();
         },
         [] {
             GameProgress::SetLevelProgress(1, {true, false, false});
             return GameProgress::SaveProgress();
         }},
        {"statistics", [] { return Statistics::Path(); },
         [] {
             Statistics::LoadGameData();
             return Statistics::GameStatisticsData.Data.empty();
         },
         [] {
             Statistics::CustomEvent("BombKill");
             return Statistics::SaveGameData();
         }},
    };
    const FileFault faults[] = {
        {"a FIFO",
         [](const fs::path& f, const fs::path&) { ASSERT_TRUE(test_support::MakeFifo(f)); },
         "not a regular file", false},
        {"a link to a file outside",
         [](const fs::path& f, const fs::path& o) { fs::create_symlink(o / "elsewhere", f); },
         "not a regular file", false},
        {"a file its owner cannot read",
         [](const fs::path& f, const fs::path&) {
             // Renaming a file takes write access to its folder, not to the file, so the folder is
             // opened up while the file loses its permissions.
             fs::permissions(f.parent_path(), fs::perms::all);  // the ordinary user keeps it aside
             fs::permissions(f, fs::perms::none);
         },
         "permission denied", true},
        {"damaged bytes",
         [](const fs::path& f, const fs::path&) { std::ofstream(f, std::ios::trunc) << "garbage"; },
         "damaged", false},
    };
    for (const PlayerFile& file : files) {
        for (const FileFault& fault : faults) {
            SCOPED_TRACE(std::string(file.name) + ", " + fault.what);
            const fs::path path = file.path();
            ASSERT_TRUE(file.save()) << "a good file first";
            platform_test::WriteText(outside / "elsewhere", "outside");
            // The permission fault alters the existing file, so that one must stay. The FIFO and
            // the link need the name to be free, since creating either fails when the path exists.
            if (!fault.unprivileged) {
                fs::remove(path);
            }
            // A copy set aside in the previous round would satisfy the check below, so it is
            // removed first.
            fs::remove(path.string() + ".corrupt");
            fault.make(path, outside.Path());
            {
                // Opening a FIFO for reading blocks until a writer comes, so a loader that simply
                // opened it would wait here without end.
                const test_support::HangGuard guard;
                // Rights are switched for the permission fault alone. The guard ends with this
                // block, before the next save.
                const test_support::AsUnprivilegedUser user(fault.unprivileged);
                ASSERT_TRUE(user.Ok()) << "cannot switch to an unprivileged user";
                const LogCapture log;
                EXPECT_TRUE(file.loadsEmpty());
                EXPECT_TRUE(log.Contains(LogLevel::Warning, path.string()));
                EXPECT_TRUE(log.Contains(LogLevel::Warning, fault.reason)) << fault.reason;
                // Three of the four faults are not damage, and their warnings must not say so. The
                // string_view makes this a comparison of characters; two plain pointers would
                // compare addresses.
                if (std::string_view(fault.reason) != "damaged") {
                    EXPECT_FALSE(log.Contains(LogLevel::Warning, "damaged"));
                }
            }
            EXPECT_TRUE(fs::exists(fs::symlink_status(path.string() + ".corrupt")))
                << "nothing of the old file is lost";
            ASSERT_TRUE(file.save());
            // symlink_status does not follow links, so a link still standing at the path fails
            // here even though it leads to a regular file.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
            // The new file must be readable and writable for its owner even when the one it
            // replaces had no permissions left.
            const auto mode = fs::status(path).permissions();
            EXPECT_EQ(mode & fs::perms::owner_read, fs::perms::owner_read);
            EXPECT_EQ(mode & fs::perms::owner_write, fs::perms::owner_write);
            // The target of the link must keep its marker: neither the load nor the save may write
            // through the link.
            EXPECT_EQ(platform_test::ReadText(outside / "elsewhere"), "outside");
            const LogCapture quiet;
            EXPECT_FALSE(file.loadsEmpty()) << "the new file is sound";
            EXPECT_EQ(quiet.Count(LogLevel::Warning), 0u);
        }
    }
}

TEST_F(Stores, AnUnreadableProgressFileIsAWarningAndTheDefaults) {
    {
        LogCapture log;
        (void)GameProgress::Progress();
        EXPECT_TRUE(log.Entries().empty()) << "a missing file is not worth a line";
    }
    // The lookup above has already left a default record in memory; without the reset the garbage
    // would not be read.
    GameProgress::ResetForTests();
    std::ofstream(GameProgress::ProgressPath()) << "garbage";
    LogCapture log;
    EXPECT_TRUE(GameProgress::Progress().Levels.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Failed loading progress from"));
}

TEST_F(Stores, CountersCountInTheLevelAndTheWholeGame) {
    std::vector<std::string> raised;
    // The event is static and the callback refers to the local vector, so it has to be removed
    // before the test ends.
    auto id = Statistics::OnCustomEvent.Add([&](const std::string& n) { raised.push_back(n); });
    for (int i = 0; i < 3; ++i) {
        Statistics::CustomEvent("UsedContainer");
    }
    Statistics::CustomEvent("usedcontainer");
    Statistics::DistinctEvent(StatisticsEventType::SilentKillUsed, 12);
    Statistics::DistinctEvent(StatisticsEventType::SilentKillUsed, 12);
    Statistics::OnCustomEvent.Remove(id);

    EXPECT_EQ(Statistics::GetEventCount("UsedContainer", false), 3);
    EXPECT_EQ(Statistics::GetEventCount("UsedContainer", true), 3);
    EXPECT_EQ(Statistics::GetEventCount("usedcontainer", false), 1) << "names are exact";
    EXPECT_EQ(Statistics::GetEventCount("SilentKillUsed", false), 1) << "once per id in a level";
    EXPECT_EQ(Statistics::GetEventCount("SilentKillUsed", true), 2);
    EXPECT_EQ(Statistics::GetEventCount("Never", true), 0);
    // 3 + 1 + 2 calls make 6: the second event with id 12 leaves the level count at 1 but is still
    // raised and still counted for the whole game.
    EXPECT_EQ(raised.size(), 6u);

    Statistics::LevelStatisticsData = {};  // what a scene change does
    EXPECT_EQ(Statistics::GetEventCount("UsedContainer", false), 0);
    EXPECT_EQ(Statistics::GetEventCount("UsedContainer", true), 3);
}

TEST_F(Stores, WholeGameCountersComeBackFromTheirFile) {
    Statistics::CustomEvent("BombKill");
    Statistics::CustomEvent("WeaponUsedPistol");
    ASSERT_TRUE(Statistics::SaveGameData());
    // With the memory cleared, the counts seen after Init can only come from the file.
    Statistics::GameStatisticsData = {};
    Statistics::Init();
    EXPECT_EQ(Statistics::GetEventCount("BombKill", true), 1);
    EXPECT_EQ(Statistics::GetEventCount("WeaponUsedPistol", true), 1);

    std::ofstream(Statistics::Path()) << "not a graph";
    LogCapture log;
    Statistics::LoadGameData();
    EXPECT_TRUE(Statistics::GameStatisticsData.Data.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "statistics.dat"));
    Statistics::CustomEvent("BombKill");
    ASSERT_TRUE(Statistics::SaveGameData());
    Statistics::LoadGameData();
    // The failed load left no counters, so one event gives 1. A load that added to the memory
    // instead of replacing it would give 2.
    EXPECT_EQ(Statistics::GetEventCount("BombKill", true), 1) << "the next save writes a good file";
}

TEST_F(Stores, ACheckpointCarriesTheLevelCounters) {
    Ostrel::GameSave::Serialization::Surrogates::Init();
    engine::World world;
    StatSaver& saver = world.CreateGameObject("Stats").AddComponent<StatSaver>();
    Statistics::DistinctEvent("FlashbangStunned", 3);
    Statistics::CustomEvent("UsedContainer");
    // The saver is the way into the static level counters: serialising it takes them along, and
    // deserialising puts them back.
    auto text = Ostrel::GameSave::ComponentSavedSerializer::SerializeComponentToString(saver);
    ASSERT_TRUE(text.Ok()) << text.Error().Message();

    Statistics::LevelStatisticsData = {};
    // Counted after the checkpoint, so it must be gone once the restore has replaced the counters;
    // a merge would leave it at 1.
    Statistics::CustomEvent("Other");
    ASSERT_TRUE(Ostrel::GameSave::ComponentSavedSerializer::DeserializeComponentFromString(
                    saver, text.Value())
                    .Ok());
    EXPECT_EQ(Statistics::GetEventCount("FlashbangStunned", false), 1);
    EXPECT_EQ(Statistics::GetEventCount("UsedContainer", false), 1);
    EXPECT_EQ(Statistics::GetEventCount("Other", false), 0);
    EXPECT_TRUE(Statistics::LevelStatisticsData.Data[0].DistinctIDs.empty())
        << "restored elements carry no id lists";
    // The restored count is 1 and its id list is empty, so id 3 looks new and the count becomes 2.
    Statistics::DistinctEvent("FlashbangStunned", 3);
    EXPECT_EQ(Statistics::GetEventCount("FlashbangStunned", false), 2)
        << "so an id counted before the checkpoint counts again";
}

}  // namespace
