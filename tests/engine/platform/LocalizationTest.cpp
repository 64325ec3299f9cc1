/*
 * Checks text lookup by key across language tables stored as one JSON file per language. The
 * fixture writes an English and a Russian table into a temporary folder, fixes the system language
 * and hands the folder to Localization. The language is settled on first use, from the system
 * language or else English, and SetLanguage switches it later. A failed switch must leave the
 * current language, its texts and the listeners alone. Localization and Application are both
 * process-wide, so both are reset after each test.
 */
#include "engine/platform/Localization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/platform/Application.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/DataFileFaults.h"

namespace {

using engine::Application;
using engine::Localization;
using engine::LogCapture;
using engine::LogLevel;
using platform_test::WriteText;

// The key is the path through the nested objects, joined with slashes.
constexpr const char* kHeader = "UI/Dialogs/RestartWarningHeader";

// English authored nested, Russian flat: both give the same keys.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteTable("en", R"({"Menu": {"Start": "Start"},
                            "UI": {"Dialogs": {"RestartWarningHeader": "Restart the level?"}},
                            "OnlyInEnglish": "English"})");
        WriteTable("ru", R"({"Menu/Start": "Начать",
                            "UI/Dialogs/RestartWarningHeader": "Начать уровень заново?"})");
        // A file with another extension, which the list of available languages must leave out.
        WriteText(TableFolder() / "notes.txt", "not a table");
        // Pins the language chosen on first use, so the locale of the machine running the tests
        // has no say.
        Application::SetSystemLanguage("en");
        Localization::SetFolder(content_.Path());
    }
    void TearDown() override {
        Localization::ResetForTests();
        Application::ResetForTests();
    }

    // SetFolder is given the parent; the tables are looked for in its "localization" subfolder.
    [[nodiscard]] std::filesystem::path TableFolder() const { return content_ / "localization"; }
    void WriteTable(const std::string& code, const std::string& json) const {
        WriteText(TableFolder() / (code + ".json"), json);
    }

private:
    platform_test::TempFolder content_;
};

TEST_F(LocalizationTest, FirstUseTakesTheSystemLanguageWhenItHasATable) {
    const std::pair<const char*, const char*> cases[] = {{"ru", "ru"}, {"de", "en"}, {"en", "en"}};
    for (const auto& [system, expected] : cases) {
        // The system language counts on first use, so each case needs a reset to get a first use
        // of its own. "de" has no table here and ends up as "en".
        Localization::ResetForTests();
        Localization::SetFolder(TableFolder().parent_path());
        Application::SetSystemLanguage(system);
        EXPECT_EQ(Localization::CurrentLanguage(), expected) << "system language " << system;
    }
}

TEST_F(LocalizationTest, SwitchingLanguagesRaisesTheEventOnlyOnARealChange) {
    int raised = 0;
    std::string seen;
    Localization::OnLanguageChanged().Add([&] {
        ++raised;
        seen = Localization::Get("Menu/Start");  // the new table is already in place
    });
    // Settles the language on English before the first switch.
    EXPECT_EQ(Localization::Get("Menu/Start"), "Start");

    EXPECT_TRUE(Localization::SetLanguage("ru"));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(seen, "Начать");
    EXPECT_EQ(Localization::CurrentLanguage(), "ru");

    EXPECT_TRUE(Localization::SetLanguage("ru"));
    EXPECT_EQ(raised, 1) << "the same language again is no change";

    EXPECT_TRUE(Localization::SetLanguage("en"));
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(seen, "Start");
}

TEST_F(LocalizationTest, ChoosingTheDefaultLanguageFirstIsNoChange) {
    int raised = 0;
    Localization::OnLanguageChanged().Add([&] { ++raised; });
    // The first call of this test. English is what first use would have chosen anyway, so nothing
    // changes and the event stays silent.
    EXPECT_TRUE(Localization::SetLanguage("en"));
    EXPECT_EQ(raised, 0);
}

TEST_F(LocalizationTest, NestedAndFlatKeysAreTheSame) {
    std::string text;
    EXPECT_TRUE(Localization::TryGet(kHeader, text));
    EXPECT_EQ(text, "Restart the level?");
    ASSERT_TRUE(Localization::SetLanguage("ru"));
    EXPECT_EQ(Localization::Get(kHeader), "Начать уровень заново?");
    EXPECT_FALSE(Localization::HasKey("UI/Dialogs")) << "an object is not a text";
}

TEST_F(LocalizationTest, MissingKeyIsFalseForTryGetAndTheKeyForGetWarnedOnce) {
    // The Russian table lacks this key. A missing key is not looked up in the English table, so
    // Get below returns the key and not "English".
    ASSERT_TRUE(Localization::SetLanguage("ru"));
    std::string text = "untouched";
    const LogCapture log;
    EXPECT_FALSE(Localization::TryGet("OnlyInEnglish", text));
    EXPECT_EQ(text, "untouched");
    EXPECT_FALSE(Localization::HasKey("OnlyInEnglish"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "TryGet and HasKey report to the caller only";

    EXPECT_EQ(Localization::Get("OnlyInEnglish"), "OnlyInEnglish");
    EXPECT_EQ(Localization::Get("OnlyInEnglish"), "OnlyInEnglish");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "OnlyInEnglish"));
}

TEST_F(LocalizationTest, BadTableIsAWarningNamingTheFileAndTheLanguageStays) {
    // Four ways to be unusable: a string cut short, a list and a bare string where an object is
    // needed, and well-formed JSON holding bytes 0xFF 0xFE, which never occur in UTF-8.
    const char* const contents[] = {"{\"Menu/Start\": \"Start", "[\"a list\"]", "\"text\"",
                                    "{\"Menu/Start\": \"\xff\xfe\"}"};
    // Russian and not English, so that staying put can be told from a fall back to the default.
    ASSERT_TRUE(Localization::SetLanguage("ru"));
    int raised = 0;
    Localization::OnLanguageChanged().Add([&] { ++raised; });
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        WriteTable("de", content);
        const LogCapture log;
        EXPECT_FALSE(Localization::SetLanguage("de"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, (TableFolder() / "de.json").string()));
        EXPECT_EQ(Localization::CurrentLanguage(), "ru");
        EXPECT_EQ(Localization::Get("Menu/Start"), "Начать");
    }
    EXPECT_EQ(raised, 0);
}

TEST_F(LocalizationTest, AFifoInPlaceOfATableIsAWarningAndNoWait) {
    // Opening a FIFO for reading normally waits until someone opens it for writing, and here
    // nobody does.
    ASSERT_TRUE(test_support::MakeFifo(TableFolder() / "de.json"));
    const test_support::HangGuard guard;
    const LogCapture log;
    EXPECT_FALSE(Localization::SetLanguage("de"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, (TableFolder() / "de.json").string()));
    EXPECT_EQ(Localization::CurrentLanguage(), "en");
}

TEST_F(LocalizationTest, UnknownLanguageIsAWarningAndTheLanguageStays) {
    // Seen from the table folder, "../localization/en" leads to the real en.json, so it is refused
    // for the code itself and not for want of a file.
    for (const char* code : {"xx", "../localization/en", ""}) {
        SCOPED_TRACE(code);
        const LogCapture log;
        EXPECT_FALSE(Localization::SetLanguage(code));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_EQ(Localization::CurrentLanguage(), "en");
    }
    const LogCapture log;
    Localization::SetLanguage("xx");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, (TableFolder() / "xx.json").string()));
}

TEST_F(LocalizationTest, ValuesThatAreNotTextsAreSkippedWithAWarning) {
    WriteTable("fr", R"({"Good": "Bon", "Count": 3, "List": ["a"]})");
    const LogCapture log;
    // Loading succeeds although two entries are unusable: bad values cost their own keys and not
    // the whole table.
    ASSERT_TRUE(Localization::SetLanguage("fr"));
    EXPECT_TRUE(Localization::HasKey("Good"));
    EXPECT_FALSE(Localization::HasKey("Count"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Count\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"List\""));
}

TEST_F(LocalizationTest, AvailableLanguagesComeFromTheTableFiles) {
    WriteTable("de", "{}");
    // The result is sorted, and an empty table such as "de" is listed too.
    EXPECT_EQ(Localization::AvailableLanguages(), (std::vector<std::string>{"de", "en", "ru"}));
    Localization::SetFolder(TableFolder() / "nowhere");
    EXPECT_TRUE(Localization::AvailableLanguages().empty());
}

TEST_F(LocalizationTest, HasTableTellsAnEmptyTableFromNoTable) {
    WriteTable("de", "{}");
    EXPECT_TRUE(Localization::HasTable());
    ASSERT_TRUE(Localization::SetLanguage("de"));
    EXPECT_TRUE(Localization::HasTable()) << "an empty table is still a table";

    // The tables in use so far must be forgotten, or the next folder would not be judged as a
    // first use.
    Localization::ResetForTests();
    Localization::SetFolder(TableFolder() / "nowhere");
    const LogCapture log;
    EXPECT_FALSE(Localization::HasTable());
    // Without any table the language still has a defined value, the default.
    EXPECT_EQ(Localization::CurrentLanguage(), "en");
}

}  // namespace
