/*
 * Exercises the index of saved levels together with the checkpoint files it names, since
 * recording, deleting, validating and loading change both. Each test works in its own temporary
 * folder, which is set as the persistent data path before a SaveData is used and is removed
 * afterwards. Tests create checkpoint files, change or damage the index, and then compare the
 * entries, the last saved level, the log and the files left on disk. The later tests cover an
 * index that is missing or unreadable, where loading falls back on the checkpoints found in the
 * folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/platform/Application.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/nrbf/GraphReader.h"
#include "engine/serialization/nrbf/GraphWriter.h"
#include "engine/serialization/nrbf/Shapes.h"
#include "game/framework/save/SaveData.h"
#include "tests/support/DataFileFaults.h"

namespace Ostrel::GameSave {
namespace {

namespace fs = std::filesystem;

class SaveIndex : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running at the same time out of
        // each other's folders.
        folder = fs::temp_directory_path() /
                 ("stealth-savedata-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an interrupted run could otherwise add stray
        // files to this test.
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine::Application::SetPersistentDataPath(folder.string());
    }
    void TearDown() override {
        // The data path is shared by the whole process and must not go on pointing to a folder
        // that is about to disappear.
        engine::Application::SetPersistentDataPath("");
        fs::remove_all(folder);
    }

    // The temporary stream is closed at the end of its statement, so the file is complete on disk
    // when the path is returned. An existing file is overwritten.
    std::string File(const std::string& name) {
        const std::string path = (folder / name).string();
        std::ofstream(path) << "checkpoint";
        return path;
    }

    fs::path folder;
};

// Keeps the stored order and does not sort, so comparing the result also checks the order of the
// entries.
std::vector<std::int32_t> Indices(const SaveData& data) {
    std::vector<std::int32_t> out;
    for (const auto& level : data.levels) {
        out.push_back(level.index);
    }
    return out;
}

TEST_F(SaveIndex, EntriesStayInIndexOrderAndTheLastSavedIsRemembered) {
    SaveData data;
    data.Set(5, 0, File("save_5.data"));
    data.Set(2, 0, File("save_2.data"));
    data.Set(4, 0, File("save_4.data"));
    EXPECT_EQ(Indices(data), (std::vector<std::int32_t>{2, 4, 5}));
    // Level 4 was recorded last, although level 5 has the higher index.
    EXPECT_EQ(data.lastSaved(), 4);

    // 99 is no valid position here, so Find has to set it even when it finds nothing. Among 2, 4
    // and 5, level 3 belongs at position 1.
    std::size_t position = 99;
    EXPECT_FALSE(data.Find(3, position));
    EXPECT_EQ(position, 1u) << "where level 3 belongs";
    EXPECT_TRUE(data.Find(5, position));
    EXPECT_EQ(position, 2u);

    data.Delete(4);
    EXPECT_FALSE(fs::exists(folder / "save_4.data"));
    // The field keeps what was recorded, while lastSaved() checks it against the entries and gives
    // 0 when the level has none.
    EXPECT_EQ(data._lastSaved, 4) << "deleting does not change the stored value";
    EXPECT_EQ(data.lastSaved(), 0) << "but it no longer has an entry";
}

// Each case records checkpoints in turn (level, sub-level; the file is the
// level's checkpoint name) and expects the entries, the last saved level and
// which of the files written are still there.
TEST_F(SaveIndex, RecordingKeepsOneEntryPerLevelInIndexOrder) {
    struct Save {
        std::int32_t level;
        std::int32_t sub;
    };
    struct Case {
        const char* what;
        std::vector<Save> saves;
        std::vector<SaveData::Level> expected;  // file names relative to the folder
        std::int32_t lastSaved;
        std::vector<std::string> remaining;
    };
    const std::vector<Case> cases{
        {"inserted in index order",
         {{5, 0}, {2, 0}, {4, 0}},
         {{2, 0, "save_2.data"}, {4, 0, "save_4.data"}, {5, 0, "save_5.data"}},
         4,
         {"save_2.data", "save_4.data", "save_5.data"}},
        {"before the first and after the last",
         {{3, 0}, {1, 0}, {9, 0}},
         {{1, 0, "save_1.data"}, {3, 0, "save_3.data"}, {9, 0, "save_9.data"}},
         9,
         {"save_1.data", "save_3.data", "save_9.data"}},
        {"the same file again keeps it",
         {{2, 0}, {2, 0}},
         {{2, 0, "save_2.data"}},
         2,
         {"save_2.data"}},
        {"another sub-level replaces the file",
         {{3, 1}, {6, 0}, {3, 2}},
         {{3, 2, "save_3_2.data"}, {6, 0, "save_6.data"}},
         3,
         {"save_3_2.data", "save_6.data"}},
        {"back to sub-level 0", {{3, 2}, {3, 0}}, {{3, 0, "save_3.data"}}, 3, {"save_3.data"}},
        {"an earlier level saved again is the last",
         {{1, 0}, {2, 0}, {1, 0}},
         {{1, 0, "save_1.data"}, {2, 0, "save_2.data"}},
         1,
         {"save_1.data", "save_2.data"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The comparison lists the whole folder, so files of the previous case have to go first.
        fs::remove_all(folder);
        fs::create_directories(folder);
        SaveData data;
        for (const Save& save : c.saves) {
            // Sub-level 0 adds no suffix: level 3 gives save_3.data, and level 3 with sub-level 2
            // gives save_3_2.data.
            std::string name = "save_" + std::to_string(save.level);
            if (save.sub > 0) {
                name += "_" + std::to_string(save.sub);
            }
            // The file is created before Set runs, as its path is an argument. When a level is
            // recorded again under the same path, Set must therefore not delete the old entry's
            // file, which is also the new one.
            data.Set(save.level, save.sub, File(name + ".data"));
        }
        std::vector<SaveData::Level> expected = c.expected;
        for (SaveData::Level& level : expected) {
            // The table holds bare names because the folder differs from run to run; the index
            // stores full paths.
            level.fileName = (folder / level.fileName).string();
        }
        EXPECT_EQ(data.levels, expected);
        EXPECT_EQ(data.lastSaved(), c.lastSaved);
        std::vector<std::string> remaining;
        for (const auto& entry : fs::directory_iterator(folder)) {
            remaining.push_back(entry.path().filename().string());
        }
        // A directory is listed in no particular order, so the names are sorted before comparing.
        std::sort(remaining.begin(), remaining.end());
        EXPECT_EQ(remaining, c.remaining);
    }
}

TEST_F(SaveIndex, ASecondSubLevelReplacesTheFirstsFile) {
    SaveData data;
    const std::string first = File("save_3_1.data");
    data.Set(3, 1, first);
    data.Set(3, 2, File("save_3_2.data"));
    ASSERT_EQ(data.levels.size(), 1u);
    EXPECT_EQ(data.levels[0], (SaveData::Level{3, 2, (folder / "save_3_2.data").string()}));
    EXPECT_FALSE(fs::exists(first));
}

TEST_F(SaveIndex, ValidateKeepsTheFirstEntryOfALevel) {
    SaveData data;
    const std::string kept = File("save_1.data");
    const std::string dropped = File("save_1_1.data");
    // Assigned directly, because Set would have replaced the first entry of level 1 and left no
    // duplicate to validate.
    data.levels = {{1, 0, kept}, {1, 1, dropped}, {2, 0, ""}};
    data.Validate();
    EXPECT_EQ(Indices(data), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(data.levels[0].fileName, kept);
    EXPECT_TRUE(fs::exists(kept));
    // Validation drops the file along with the entry. Otherwise a checkpoint that no entry names
    // would stay in the folder.
    EXPECT_FALSE(fs::exists(dropped));
}

TEST_F(SaveIndex, AFileRemovedOutsideTheGameIsNotTheLastSaved) {
    SaveData data;
    const std::string file = File("save_2.data");
    data.Set(2, 0, file);
    EXPECT_EQ(data.lastSaved(), 2);
    // The entry is still in the index, so lastSaved() has to look at the disk as well.
    fs::remove(file);
    EXPECT_EQ(data.lastSaved(), 0);
}

// The index is read from disk: whatever path an entry names, only the file of
// that name in the data folder is deleted, and only when it is a checkpoint.
TEST_F(SaveIndex, OnlyCheckpointFilesOfTheDataFolderAreEverDeleted) {
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "save_4.data") << "someone else's";
    std::ofstream(elsewhere / "notes.txt") << "keep me";
    // Shares its name with the file in the other folder. The first case names that other path, and
    // it is this file that must go.
    const std::string own = File("save_4.data");
    File("settings.data");
    struct Case {
        std::string named;           // the path the index entry holds
        std::vector<fs::path> gone;  // deleted by Delete
        bool warned;
    };
    const std::vector<Case> cases = {
        {(elsewhere / "save_4.data").string(), {own}, false},
        {(elsewhere / "notes.txt").string(), {}, true},
        {(folder / "settings.data").string(), {}, true},
        {(folder / "sub" / ".." / ".." / "victim").string(), {}, true},
        {"save.db", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // Written anew for each case, since the first one deletes it.
        std::ofstream(own) << "checkpoint";
        SaveData data;
        data.levels = {{4, 0, c.named}};
        engine::LogCapture log;
        data.Delete(4);
        // The entry goes even when its file is refused. The index does not hold on to a path it
        // will not delete, and one warning records the refusal.
        EXPECT_TRUE(data.levels.empty());
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warned ? 1u : 0u);
        EXPECT_EQ(fs::exists(own), c.gone.empty());
        EXPECT_TRUE(fs::exists(elsewhere / "save_4.data"));
        EXPECT_TRUE(fs::exists(elsewhere / "notes.txt"));
        EXPECT_TRUE(fs::exists(folder / "settings.data"));
    }
}

TEST_F(SaveIndex, TheIndexFileRoundTripsWithItsMemberNames) {
    SaveData data;
    data.Set(1, 0, File("save_1.data"));
    data.Set(3, 2, File("save_3_2.data"));
    const std::string index = (folder / "save.db").string();
    ASSERT_TRUE(data.Save(index));

    auto bytes = engine::ReadFileBytes(index, 1 << 20);
    ASSERT_TRUE(bytes.Ok());
    auto graph = engine::nrbf::ReadGraph(bytes.Value());
    ASSERT_TRUE(graph.Ok());
    const auto* root = graph.Value().root.AsRecord();
    ASSERT_NE(root, nullptr);
    // The class and member names are part of the file format, so renaming one in the code must not
    // change what is written. The plus sign below joins a nested class to its outer class, as in
    // .NET type names.
    EXPECT_EQ(root->className, "Ostrel.GameSave.SaveData");
    auto items = engine::nrbf::ListItems(*root->Find("levels"));
    ASSERT_TRUE(items.Ok());
    ASSERT_EQ(items.Value().size(), 2u);
    // The second item is level 3 with sub-level 2, as entries are written in index order.
    const auto* level = items.Value()[1].AsRecord();
    EXPECT_EQ(level->className, "Ostrel.GameSave.SaveData+Level");
    EXPECT_NE(level->Find("index"), nullptr);
    EXPECT_NE(level->Find("subIndex"), nullptr);
    EXPECT_NE(level->Find("fileName"), nullptr);

    bool fresh = false;
    // The callback reports that no usable index was found, so it must stay silent for a good one.
    const SaveData back = SaveData::Load(index, [&] { fresh = true; });
    EXPECT_FALSE(fresh);
    EXPECT_EQ(back.levels, data.levels);
    EXPECT_EQ(back._lastSaved, 3);

    // A longer older index left behind the new graph's end is not read.
    std::vector<std::byte> tail = bytes.Value();
    tail.insert(tail.end(), 64, std::byte{0x11});
    // The 64 extra bytes are no valid continuation. Loading has to stop at the graph's end and
    // must not take the rest of the file for damage.
    ASSERT_TRUE(engine::WriteFileAtomically(index, tail).Ok());
    EXPECT_EQ(SaveData::Load(index).levels, data.levels);
}

TEST_F(SaveIndex, AMissingIndexIsQuietAndAnUnusableOneIsAWarningWithTheReason) {
    const std::string index = (folder / "save.db").string();
    {
        engine::LogCapture log;
        // A counter and not a flag, so a second call would be noticed too.
        int fresh = 0;
        const SaveData data = SaveData::Load(index, [&] { ++fresh; });
        EXPECT_EQ(fresh, 1);
        EXPECT_TRUE(data.levels.empty());
        EXPECT_TRUE(log.Entries().empty()) << "a first run is not worth a line";
    }
    // A graph of another record is foreign.
    const std::string other = [] {
        // Decodes without error and even has a member called levels, so it must be turned down for
        // its class or for the member's type.
        auto record = engine::nrbf::MakeRecord("Settings", "X");
        record->Add("levels", engine::nrbf::Value::Of(std::int32_t{1}));
        const auto bytes =
            engine::nrbf::WriteGraph(engine::nrbf::Value::FromRecord(record)).Value();
        // The length is passed explicitly because the stream contains zero bytes, which would end
        // a C string early.
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }();
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"an empty file", [&] { std::ofstream(index) << ""; }, "damaged"},
        {"not a graph", [&] { std::ofstream(index) << "not a graph at all"; }, "damaged"},
        {"a graph of another record", [&] { std::ofstream(index) << other; }, "damaged"},
        {"a FIFO", [&] { ASSERT_TRUE(test_support::MakeFifo(index)); }, "not a regular file"},
        {"a folder", [&] { fs::create_directory(index); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case leaves its file set aside under the second name, so both are cleared.
        // remove_all also copes with the folder and the FIFO.
        fs::remove_all(index);
        fs::remove_all(index + ".corrupt");
        c.make();
        // Opening a FIFO that nobody writes to can block, so the guard is in place before Load.
        const test_support::HangGuard guard;
        engine::LogCapture log;
        int fresh = 0;
        const SaveData data = SaveData::Load(index, [&] { ++fresh; });
        EXPECT_EQ(fresh, 1);
        EXPECT_TRUE(data.levels.empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, index));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.reason));
        // symlink_status looks at the path itself and opens nothing, which works for a FIFO as
        // well as for a file or folder. The unusable index must be moved, not deleted.
        EXPECT_TRUE(fs::exists(fs::symlink_status(index + ".corrupt"))) << "kept aside";
        EXPECT_FALSE(fs::exists(fs::symlink_status(index)));
    }
}

TEST_F(SaveIndex, ADamagedIndexIsRebuiltFromTheCheckpointsPresentAndNoneIsLost) {
    // The age is in hours, so a larger number means an older file. The content repeats the name,
    // which lets a renamed file be recognised later.
    const auto write = [&](const std::string& name, int age) {
        std::ofstream(folder / name, std::ios::binary) << "checkpoint " << name;
        fs::last_write_time(folder / name,
                            fs::file_time_type::clock::now() - std::chrono::hours(age));
    };
    write("save_1.data", 5);
    write("save_3_2.data", 1);  // the newest: the last saved level
    write("save_3.data", 9);    // an older checkpoint of level 3
    write("save_12_1.data", 3);
    write("save_final.data", 2);              // no level in its name
    write("save_2.data.tmp0123456789ab", 0);  // an interrupted write's temporary
    write("mysave_4.data", 0);
    fs::create_directory(folder / "save_7.data");  // not a file
    const std::string index = (folder / "save.db").string();
    std::ofstream(index) << "damaged";

    engine::LogCapture log;
    bool fresh = false;
    const SaveData data = SaveData::Load(index, [&] { fresh = true; });
    EXPECT_TRUE(fresh);
    // Levels are ordered as numbers: 12 comes after 3, although its file name sorts before it. Of
    // the two files for level 3, the newer one takes the entry.
    EXPECT_EQ(data.levels,
              (std::vector<SaveData::Level>{{1, 0, (folder / "save_1.data").string()},
                                            {3, 2, (folder / "save_3_2.data").string()},
                                            {12, 1, (folder / "save_12_1.data").string()}}));
    // Level 3 has the newest file among those with a valid name, at one hour. The files with age 0
    // are newer but do not count, as their names give no level.
    EXPECT_EQ(data._lastSaved, 3);
    EXPECT_EQ(data.lastSaved(), 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, index));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "3 found"));

    // Every checkpoint is still there, the ones the index cannot hold renamed
    // aside; only the interrupted write's temporary has gone.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // The prefix takes a file out of the checkpoint naming, so a later rebuild will not pick it up
    // again. The folder called save_7.data and the file starting with \"mysave\" are left as they
    // were.
    EXPECT_EQ(names, (std::vector<std::string>{"kept_save_3.data", "kept_save_final.data",
                                               "mysave_4.data", "save.db.corrupt", "save_1.data",
                                               "save_12_1.data", "save_3_2.data", "save_7.data"}));
    // Reading the content shows that the older checkpoint itself was moved and not replaced by a
    // new file of that name.
    std::ifstream kept(folder / "kept_save_3.data");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "checkpoint save_3.data");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "kept_save_final.data"));

    // Written and read back, the rebuilt index finds them all again.
    ASSERT_TRUE(data.Save(index));
    EXPECT_EQ(SaveData::Load(index).levels, data.levels);
}

TEST_F(SaveIndex, AMissingIndexBesideCheckpointsIsRebuiltWithAWarning) {
    std::ofstream(folder / "save_4.data") << "checkpoint";
    engine::LogCapture log;
    // No callback is passed, so it is optional. Unlike on a first run, a checkpoint is present
    // here, which makes the missing index worth a warning.
    const SaveData data = SaveData::Load((folder / "save.db").string());
    EXPECT_EQ(data.levels,
              (std::vector<SaveData::Level>{{4, 0, (folder / "save_4.data").string()}}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "is missing"));
    EXPECT_TRUE(fs::exists(folder / "save_4.data"));
}

TEST_F(SaveIndex, OnlyTheSaveManagersOwnNamesGiveALevel) {
    struct Case {
        const char* name;
        bool parsed;
        std::int32_t index;
        std::int32_t sub;
    };
    // A name counts only in the exact form the game writes: no leading zero or plus sign, and no
    // suffix for sub-level 0. A level may be negative but a sub-level may not, and 99999999999 is
    // rejected because it exceeds the int32 maximum of 2147483647.
    const Case cases[] = {
        {"save_1.data", true, 1, 0},
        {"save_3_2.data", true, 3, 2},
        {"save_12_1.data", true, 12, 1},
        {"save_-1.data", true, -1, 0},
        {"save_0.data", true, 0, 0},
        {"save_01.data", false, 0, 0},
        {"save_3_0.data", false, 0, 0},
        {"save_3_-1.data", false, 0, 0},
        {"save_+3.data", false, 0, 0},
        {"save_3.dat", false, 0, 0},
        {"save_.data", false, 0, 0},
        {"save_3_.data", false, 0, 0},
        {"save_3_2_1.data", false, 0, 0},
        {"save_a.data", false, 0, 0},
        {"save_99999999999.data", false, 0, 0},
        {"Save_1.data", false, 0, 0},
        {"save_1.data.tmp0123456789ab", false, 0, 0},
    };
    for (const Case& c : cases) {
        // -7 is not an expected result, so a successful parse has to set both numbers. After a
        // rejected name their values are not checked.
        std::int32_t index = -7;
        std::int32_t sub = -7;
        EXPECT_EQ(SaveData::ParseCheckpointName(c.name, index, sub), c.parsed) << c.name;
        if (c.parsed) {
            EXPECT_EQ(index, c.index) << c.name;
            EXPECT_EQ(sub, c.sub) << c.name;
        }
    }
}

TEST_F(SaveIndex, AnIndexNamingOneFileTwiceKeepsThatFile) {
    const std::string file = File("save_2.data");
    SaveData twice;
    // Dropping a duplicate normally deletes its file, but here the entry that stays names the same
    // one. Deleting it would lose the level's only checkpoint.
    twice.levels = {{2, 0, file}, {2, 0, file}};
    twice._lastSaved = 2;
    ASSERT_TRUE(twice.Save((folder / "save.db").string()));
    const SaveData back = SaveData::Load((folder / "save.db").string());
    EXPECT_EQ(back.levels, (std::vector<SaveData::Level>{{2, 0, file}}));
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(SaveIndex, AFailedWriteIsAWarningAndKeepsTheIndex) {
    SaveData data;
    data.Set(1, 0, "");
    engine::LogCapture log;
    // The parent folder does not exist, so the write fails. The result is false and the entries in
    // memory stay, which leaves the caller free to save again elsewhere.
    EXPECT_FALSE(data.Save((folder / "no-such-folder" / "save.db").string()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Failed to serialize save database into"));
    EXPECT_EQ(data.levels.size(), 1u);
}

}  // namespace
}  // namespace Ostrel::GameSave
