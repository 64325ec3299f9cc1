/*
 * Checks a small typed key-value store kept in one JSON file in the data folder. Setters and
 * deletes write the file at once, and the first access after ReloadForTests reads it back, which
 * is how the tests imitate a restart. Many of them damage, replace or block the file between those
 * steps. Across them two rules hold: a file that cannot be fully read is moved aside and not lost
 * when the first new value is set, and a value that could not be written stays in memory for Save
 * to retry.
 */
#include "engine/platform/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LogCapture.h"
#include "engine/platform/Application.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/DataFileFaults.h"

namespace {

using engine::Application;
using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using platform_test::FolderEntries;
using platform_test::ReadText;
using platform_test::WriteText;

class PlayerPrefsTest : public ::testing::Test {
protected:
    // The path comes first: the reload drops values held from an earlier test, and the next access
    // must find this test's folder.
    void SetUp() override {
        Application::SetPersistentDataPath(folder_.Path().string());
        PlayerPrefs::ReloadForTests();
    }
    // Reverse order of SetUp, so the preferences are dropped while the path still names the test
    // folder.
    void TearDown() override {
        PlayerPrefs::ReloadForTests();
        Application::ResetForTests();
    }

    [[nodiscard]] std::filesystem::path File() const { return folder_ / "prefs.json"; }
    [[nodiscard]] std::filesystem::path Folder() const { return folder_.Path(); }

    platform_test::TempFolder folder_;
};

TEST_F(PlayerPrefsTest, EachTypeSurvivesAReloadWithoutSave) {
    PlayerPrefs::SetInt("NewUser", 1);
    PlayerPrefs::SetInt("Lowest", INT_MIN);
    // 0.1 has no exact binary form, so the exact comparison after the reload shows that the
    // written digits are enough to give back the same float.
    PlayerPrefs::SetFloat("Volume", 0.1f);
    PlayerPrefs::SetFloat("Largest", std::numeric_limits<float>::max());
    PlayerPrefs::SetString("Language", "ru");
    // Quotes, a newline and Cyrillic letters have to pass through JSON escaping unchanged.
    PlayerPrefs::SetString("Name", "Тень \"ночная\"\n");
    PlayerPrefs::SetString("Empty", "");

    PlayerPrefs::ReloadForTests();  // as after a crash: Save() was never called
    EXPECT_EQ(PlayerPrefs::GetInt("NewUser"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Lowest"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Largest"), std::numeric_limits<float>::max());
    EXPECT_EQ(PlayerPrefs::GetString("Language"), "ru");
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "Тень \"ночная\"\n");
    EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));
    // A stored empty string is a value: the default is for missing keys and for keys of another
    // type.
    EXPECT_EQ(PlayerPrefs::GetString("Empty", "default"), "");
}

TEST_F(PlayerPrefsTest, MissingKeysGiveTheDefault) {
    EXPECT_FALSE(PlayerPrefs::HasKey("Nothing"));
    EXPECT_EQ(PlayerPrefs::GetInt("Nothing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("Nothing", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("Nothing", "none"), "none");
    EXPECT_FALSE(std::filesystem::exists(File())) << "reading alone writes nothing";
}

TEST_F(PlayerPrefsTest, TypesAreStrict) {
    PlayerPrefs::SetInt("Int", 3);
    // A whole number on purpose: without a stored type, 3.0 could come back from the file as an
    // int.
    PlayerPrefs::SetFloat("Float", 3.0f);
    PlayerPrefs::SetString("String", "3");
    PlayerPrefs::ReloadForTests();  // the stored type survives too

    // The defaults differ from the stored 3, so a silent conversion between types would be
    // noticed.
    EXPECT_EQ(PlayerPrefs::GetFloat("Int", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("Int", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("Float", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("Float", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("String", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("String", -1.0f), -1.0f);

    PlayerPrefs::SetString("Int", "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("Int", -1), -1) << "a new type replaces the old value";
    EXPECT_EQ(PlayerPrefs::GetString("Int"), "now text");
}

TEST_F(PlayerPrefsTest, NonFiniteFloatIsRefusedWithAWarningNamingTheKey) {
    PlayerPrefs::SetFloat("Sensitivity", 1.5f);
    const LogCapture log;
    // JSON cannot express infinity. The call leaves the key as it was, so 1.5 is still there.
    PlayerPrefs::SetFloat("Sensitivity", std::numeric_limits<float>::infinity());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sensitivity"));
    EXPECT_EQ(PlayerPrefs::GetFloat("Sensitivity"), 1.5f);
}

TEST_F(PlayerPrefsTest, DeletesArePersisted) {
    PlayerPrefs::SetInt("A", 1);
    PlayerPrefs::SetInt("B", 2);
    PlayerPrefs::SetInt("C", 3);
    PlayerPrefs::DeleteKey("B");
    // Deleting an unknown key is allowed and must not disturb the others.
    PlayerPrefs::DeleteKey("NotThere");
    PlayerPrefs::ReloadForTests();
    EXPECT_TRUE(PlayerPrefs::HasKey("A"));
    EXPECT_FALSE(PlayerPrefs::HasKey("B"));
    EXPECT_TRUE(PlayerPrefs::HasKey("C"));

    PlayerPrefs::DeleteAll();
    PlayerPrefs::ReloadForTests();
    EXPECT_FALSE(PlayerPrefs::HasKey("A"));
    EXPECT_FALSE(PlayerPrefs::HasKey("C"));
}

TEST_F(PlayerPrefsTest, FileKeepsTypesAndAtomicWritesLeaveNoTemporaryFiles) {
    // Each set rewrites the file, so this gives several chances to leave a temporary behind. The
    // last value written is 4.
    for (int i = 0; i < 5; ++i) {
        PlayerPrefs::SetInt("Count", i);
    }
    PlayerPrefs::SetFloat("Volume", 0.5f);
    PlayerPrefs::SetString("Language", "en");
    EXPECT_TRUE(PlayerPrefs::Save());

    EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"prefs.json"});
    const auto document = nlohmann::json::parse(ReadText(File()));
    EXPECT_EQ(document["version"], 1);
    const auto& prefs = document["prefs"];
    EXPECT_EQ(prefs["Count"], (nlohmann::json{{"type", "int"}, {"value", 4}}));
    // 0.5 is exact both as float and as double, so comparing with a double literal holds.
    EXPECT_EQ(prefs["Volume"], (nlohmann::json{{"type", "float"}, {"value", 0.5}}));
    EXPECT_EQ(prefs["Language"], (nlohmann::json{{"type", "string"}, {"value", "en"}}));
}

TEST_F(PlayerPrefsTest, CorruptFileStartsEmptyAndIsKeptWhenFirstReplaced) {
    // Besides broken JSON there are well-formed files to refuse: a list, an unknown version, a
    // number too large for int and an unknown type name.
    const char* const contents[] = {
        "{\"version\": 1, \"prefs\": {\"Lang",  // cut short
        "",
        "[1, 2, 3]",
        "{\"version\": 99, \"prefs\": {}}",
        "{\"version\": 1, \"prefs\": {\"Old\": {\"type\": \"int\", \"value\": 1e99}}}",
        "{\"version\": 1, \"prefs\": {\"Old\": {\"type\": \"colour\", \"value\": 1}}}",
    };
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        // Frees the plain name for this round. With the previous copy still there, the next one
        // would get a numbered name.
        std::filesystem::remove(folder_ / "prefs.json.corrupt");
        WriteText(File(), content);
        PlayerPrefs::ReloadForTests();
        {
            // The capture starts after the reload and still sees the warning, because the file is
            // read by HasKey and not by ReloadForTests.
            const LogCapture log;
            EXPECT_FALSE(PlayerPrefs::HasKey("Old"));
            EXPECT_TRUE(log.Contains(LogLevel::Warning, File().string()));
        }
        // With no change to store, Save reports success and leaves the bad file where it is.
        EXPECT_TRUE(PlayerPrefs::Save());
        EXPECT_EQ(ReadText(File()), content) << "not overwritten before a value is set";

        // The first set moves the bad file aside and then writes a new one in its place.
        PlayerPrefs::SetInt("FirstLaunch", 0);
        EXPECT_EQ(ReadText(folder_ / "prefs.json.corrupt"), content) << "nothing is lost";
        PlayerPrefs::ReloadForTests();
        const LogCapture quiet;
        EXPECT_EQ(PlayerPrefs::GetInt("FirstLaunch", -1), 0);
        EXPECT_EQ(quiet.Count(LogLevel::Warning), 0u) << "the new file is sound";
    }
}

TEST_F(PlayerPrefsTest, AFileThatIsNotARegularOneIsAWarningWithTheReasonAndKeptAside) {
    const platform_test::TempFolder outside("prefs-outside");
    // Valid content on purpose: if the link were followed, "Old" would exist and the check below
    // would fail.
    const std::string stored = R"({"version": 1, "prefs": {"Old": {"type": "int", "value": 1}}})";
    WriteText(outside / "prefs.json", stored);
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_TRUE(test_support::MakeFifo(File())); }},
        {"a link", [&] { std::filesystem::create_symlink(outside / "prefs.json", File()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the regular file that the previous round's SetInt wrote, so the next obstacle can
        // take the name. The line after it removes the obstacle kept aside.
        std::filesystem::remove(File());
        std::filesystem::remove(folder_ / "prefs.json.corrupt");
        c.make();
        PlayerPrefs::ReloadForTests();
        // A plain open of a FIFO for reading waits for a writer, so the guard is in place before
        // the first access.
        const test_support::HangGuard guard;
        {
            const LogCapture log;
            EXPECT_FALSE(PlayerPrefs::HasKey("Old")) << "read through the link";
            EXPECT_TRUE(log.Contains(LogLevel::Warning, File().string()));
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a regular file"));
        }
        PlayerPrefs::SetInt("New", 2);
        // symlink_status looks at the entry itself. Following the link would make a link to a
        // regular file pass as a regular file in the next check.
        EXPECT_TRUE(std::filesystem::exists(
            std::filesystem::symlink_status(folder_ / "prefs.json.corrupt")));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(File())));
        EXPECT_EQ(ReadText(outside / "prefs.json"), stored);
    }
}

TEST_F(PlayerPrefsTest, AnUnreadableFileSaysPermissionDeniedAndIsKeptAside) {
    const std::string stored = R"({"version": 1, "prefs": {"Old": {"type": "int", "value": 1}}})";
    WriteText(File(), stored);
    std::filesystem::permissions(File(), std::filesystem::perms::none);
    PlayerPrefs::ReloadForTests();
    {
        // Root may read files whatever their mode, so the refusal can be seen only as another
        // user. The scope ends before SetInt, which writes with the original rights again.
        const test_support::AsUnprivilegedUser user;
        ASSERT_TRUE(user.Ok()) << "cannot switch to an unprivileged user";
        const LogCapture log;
        EXPECT_FALSE(PlayerPrefs::HasKey("Old"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, File().string()));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "permission denied"));
    }
    PlayerPrefs::SetInt("New", 2);
    EXPECT_EQ(ReadText(folder_ / "prefs.json.corrupt"), stored);
    // The new file must not inherit the empty permissions of the one it replaces, or the next
    // start could not read it either.
    const auto mode = std::filesystem::status(File()).permissions();
    EXPECT_EQ(mode & std::filesystem::perms::owner_read, std::filesystem::perms::owner_read);
}

TEST_F(PlayerPrefsTest, GoodEntriesOfAPartlyBadFileAreKept) {
    const std::string content = R"({"version": 1, "prefs": {
        "Good": {"type": "string", "value": "kept"},
        "Bad": {"type": "int", "value": "three"}}})";
    WriteText(File(), content);
    {
        const LogCapture log;
        EXPECT_EQ(PlayerPrefs::GetString("Good"), "kept");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Bad\""));
    }
    // The plain name is taken, so the copy must go to the next free one, ending in ".2".
    WriteText(folder_ / "prefs.json.corrupt", "an older one");
    PlayerPrefs::SetInt("New", 1);

    EXPECT_EQ(ReadText(folder_ / "prefs.json.corrupt"), "an older one") << "never overwritten";
    EXPECT_EQ(ReadText(folder_ / "prefs.json.corrupt.2"), content);
    PlayerPrefs::ReloadForTests();
    // The good entry was carried into the new file along with the new value, although the set
    // touched another key.
    EXPECT_EQ(PlayerPrefs::GetString("Good"), "kept");
    EXPECT_EQ(PlayerPrefs::GetInt("New"), 1);
}

TEST_F(PlayerPrefsTest, FailedWriteKeepsTheValueAndSaveRetries) {
    PlayerPrefs::SetInt("Level", 1);
    // A file where the data folder was: neither the folder nor the file can be made.
    std::filesystem::remove_all(Folder());
    // Built beside the folder and then renamed onto its freed name. An empty file there stops both
    // writing and making the folder, for root as well.
    WriteText(Folder().string() + "-blocker", "");
    std::filesystem::rename(Folder().string() + "-blocker", Folder());
    {
        const LogCapture log;
        PlayerPrefs::SetInt("Level", 2);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, File().string()));
        EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
        // The write is tried again and fails again, and Save reports that to the caller.
        EXPECT_FALSE(PlayerPrefs::Save());
    }
    // With the obstacle gone, Save has to make the folder again before it can write the file.
    std::filesystem::remove(Folder());
    EXPECT_TRUE(PlayerPrefs::Save());
    // Forces a read from disk: 2 shows that Save wrote the value whose first write had failed.
    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
}

}  // namespace
