/*
 * Exercises the process-wide application settings: where the data folder lies, which language the
 * system asks for, the build and platform flags, and quitting. Values come from a setter, from
 * environment variables or from a built-in default, and the table-driven tests pin down which
 * source wins. Tests that change the environment hold an EnvironmentGuard, which puts the old
 * variables back. ResetForTests drops what the setters stored, so the order of the tests does not
 * matter. The data folder tests also cover what the first request for a folder does on disk.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

using engine::Application;
using engine::LogCapture;
using engine::LogLevel;
using platform_test::EnvironmentGuard;
using platform_test::TempFolder;

// Variables that a guard saves and restores. A test that changes a further variable has to add it
// here, or the change leaks into later tests.
const std::vector<std::string> kDataVariables = {"STEALTH_DATA_DIR", "XDG_DATA_HOME", "HOME"};
const std::vector<std::string> kLocaleVariables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

class ApplicationTest : public ::testing::Test {
protected:
    void TearDown() override { Application::ResetForTests(); }
};

// Which of the sources names the data folder; each relative to the test's folder, or none.
struct DataFolderCase {
    // For the optional fields, nullopt means unset and an empty string means set but empty; the
    // last row of the table relies on the difference.
    const char* what;
    std::optional<std::string> setter;
    std::optional<std::string> stealthDataDir;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::string expected;
};

TEST_F(ApplicationTest, DataFolderPrecedence) {
    // Each row leaves the stronger sources out one by one, so the next in line has to win. The
    // setter and STEALTH_DATA_DIR name the folder itself, while XDG_DATA_HOME gets "stealth"
    // appended and HOME gets ".local/share/stealth".
    const DataFolderCase cases[] = {
        {"the setter wins", "set", "env", "xdg", "home", "set"},
        {"trailing slashes are dropped", "set//", "env", "xdg", "home", "set"},
        {"STEALTH_DATA_DIR beats XDG", std::nullopt, "env", "xdg", "home", "env"},
        {"XDG_DATA_HOME beats HOME", std::nullopt, std::nullopt, "xdg", "home", "xdg/stealth"},
        {"HOME last", std::nullopt, std::nullopt, std::nullopt, "home",
         "home/.local/share/stealth"},
        {"empty values count as unset", std::nullopt, "", "", "home", "home/.local/share/stealth"},
    };
    // One guard outside the loop is enough, because each case sets or unsets all three variables
    // itself.
    const EnvironmentGuard guard(kDataVariables);
    for (const DataFolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh root per case means that the folder found at the end was made by this case's
        // call and not by an earlier one.
        const TempFolder root;
        // Unset and empty values pass through unchanged. Joining an empty string to the root would
        // give a real path, and the empty case would no longer be tested.
        const auto under = [&](const std::optional<std::string>& relative) {
            return relative && !relative->empty()
                       ? std::optional<std::string>((root.Path() / *relative).string())
                       : relative;
        };
        // A case without a setter passes an empty string, which also clears the path of the case
        // before. Otherwise "set" from the second row would still win in the third.
        Application::SetPersistentDataPath(c.setter ? *under(c.setter) : std::string());
        EnvironmentGuard::Set("STEALTH_DATA_DIR", under(c.stealthDataDir));
        EnvironmentGuard::Set("XDG_DATA_HOME", under(c.xdgDataHome));
        EnvironmentGuard::Set("HOME", under(c.home));

        const std::string path = Application::PersistentDataPath();
        EXPECT_EQ(path, (root.Path() / c.expected).string());
        EXPECT_TRUE(std::filesystem::is_directory(path)) << "made on first use";
    }
}

TEST_F(ApplicationTest, RelativeXdgDataHomeIsIgnored) {
    const EnvironmentGuard guard(kDataVariables);
    const TempFolder root;
    ::unsetenv("STEALTH_DATA_DIR");
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    ::setenv("HOME", root.Path().c_str(), 1);
    // HOME decides although XDG_DATA_HOME is set, since a relative path there is skipped and not
    // resolved against the working directory.
    EXPECT_EQ(Application::PersistentDataPath(), (root / ".local/share/stealth").string());
}

TEST_F(ApplicationTest, DataFolderThatCannotBeMadeIsAnErrorNamingItAndStillReturned) {
    const TempFolder root;
    // The parent of the wanted folder is a regular file, so creating the folder fails whatever
    // rights the user has.
    platform_test::WriteText(root / "file", "not a folder");
    const std::string wanted = (root / "file/data").string();
    Application::SetPersistentDataPath(wanted);

    const LogCapture log;
    EXPECT_EQ(Application::PersistentDataPath(), wanted);
    EXPECT_TRUE(log.Contains(LogLevel::Error, wanted));
    EXPECT_EQ(Application::PersistentDataPath(), wanted);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "logged once per folder, not on every call";
}

TEST_F(ApplicationTest, FirstUseOfADataFolderRemovesStaleTemporariesOnly) {
    const TempFolder data("application-data");
    // The two names that must go have ".tmp" followed by twelve hexadecimal digits. "notes.tmp"
    // has nothing after ".tmp" and must stay, so a cleanup that matches ".tmp" alone would fail
    // here.
    data.Write("settings.data", "kept");
    data.Write("settings.data.tmp0123456789ab", "left by a crash");
    data.Write("save_3.data.tmpfedcba987654", "left by a crash");
    data.Write("notes.tmp", "kept");
    Application::SetPersistentDataPath(data.Path().string());

    const LogCapture log;
    EXPECT_EQ(Application::PersistentDataPath(), data.Path().string());
    EXPECT_EQ(platform_test::FolderEntries(data.Path()),
              (std::vector<std::string>{"notes.tmp", "settings.data"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "settings.data.tmp0123456789ab"));

    // Later calls leave the folder alone: a temporary now is a write in progress.
    data.Write("progress.data.tmp0123456789ab", "being written");
    EXPECT_EQ(Application::PersistentDataPath(), data.Path().string());
    EXPECT_TRUE(std::filesystem::exists(data / "progress.data.tmp0123456789ab"));
}

TEST(ApplicationLanguage, LanguageOfLocale) {
    // The language is the part before "_", "." or "@", in lower case: "FR_fr" gives "fr". Three
    // letters are accepted, as in "fil", but "english" is too long and "12" has no letters, so
    // both fall back to "en", as do the C and POSIX locales and an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"en_GB.UTF-8", "en"}, {"ru_RU.UTF-8", "ru"},
        {"de", "de"},          {"FR_fr", "fr"},
        {"sr_RS@latin", "sr"}, {"fil_PH", "fil"},
        {"C", "en"},           {"POSIX", "en"},
        {"C.UTF-8", "en"},     {"", "en"},
        {"12_34", "en"},       {"english", "en"},
    };
    for (const auto& [locale, expected] : cases) {
        EXPECT_EQ(Application::LanguageOfLocale(locale), expected) << locale;
    }
}

TEST(ApplicationLanguage, SystemLanguageReadsTheVariablesInOrder) {
    struct Case {
        std::optional<std::string> language, lcAll, lcMessages, lang;
        std::string expected;
    };
    const std::nullopt_t unset = std::nullopt;
    // The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG. LANGUAGE is a colon-separated list whose
    // first non-empty entry counts, so ":es:ru" gives "es", and an empty LANGUAGE is passed over.
    // In the last row LC_ALL is "C", which still decides: the answer is "en" and LANG is not
    // consulted.
    const Case cases[] = {
        {unset, unset, unset, unset, "en"},
        {unset, unset, unset, "ru_RU.UTF-8", "ru"},
        {unset, unset, "de_DE.UTF-8", "ru_RU.UTF-8", "de"},
        {unset, "fr_FR.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8", "fr"},
        {"uk:ru", "fr_FR.UTF-8", unset, unset, "uk"},
        {":es:ru", unset, unset, unset, "es"},
        {"", unset, unset, "ru_RU.UTF-8", "ru"},
        {unset, "C", unset, "ru_RU.UTF-8", "en"},
    };
    const EnvironmentGuard guard(kLocaleVariables);
    for (const Case& c : cases) {
        EnvironmentGuard::Set("LANGUAGE", c.language);
        EnvironmentGuard::Set("LC_ALL", c.lcAll);
        EnvironmentGuard::Set("LC_MESSAGES", c.lcMessages);
        EnvironmentGuard::Set("LANG", c.lang);
        EXPECT_EQ(Application::SystemLanguage(), c.expected)
            << "LANGUAGE=" << c.language.value_or("(unset)") << " LANG=" << c.lang.value_or("");
    }

    // The last case left LC_ALL at "C", which would beat LANG and turn the final "ru" below into
    // "en".
    for (const std::string& name : kLocaleVariables) {
        ::unsetenv(name.c_str());
    }
    ::setenv("LANG", "ru_RU.UTF-8", 1);
    Application::SetSystemLanguage("pt");
    EXPECT_EQ(Application::SystemLanguage(), "pt") << "the setter beats the environment";
    // The reset forgets the setter, so the environment counts again. This test has no fixture to
    // do it afterwards, and "pt" would otherwise reach later tests.
    Application::ResetForTests();
    EXPECT_EQ(Application::SystemLanguage(), "ru");
}

TEST_F(ApplicationTest, SettingsAndTheirDefaults) {
#ifdef NDEBUG
    EXPECT_FALSE(Application::IsDevelopmentBuild());
#else
    EXPECT_TRUE(Application::IsDevelopmentBuild());
#endif
    EXPECT_EQ(Application::Version(), "0.1.0");
    EXPECT_FALSE(Application::IsMobilePlatform());
    EXPECT_FALSE(Application::IsEditor());
    EXPECT_EQ(Application::Platform(), "Linux");
    EXPECT_EQ(Application::ProductName(), "Stealth");

    Application::SetVersion("2.3.4");
    Application::SetMobilePlatform(true);
    // Flipped and not set to a fixed value, because the default depends on the build type.
    Application::SetDevelopmentBuild(!Application::IsDevelopmentBuild());
    EXPECT_EQ(Application::Version(), "2.3.4");
    EXPECT_TRUE(Application::IsMobilePlatform());

    // Read before the reset. In a debug build the default is true and the flipped value false, so
    // the value after the reset has to differ from this one; a release build works the same way
    // round.
    const bool changedDevelopment = Application::IsDevelopmentBuild();
    Application::ResetForTests();
    EXPECT_EQ(Application::Version(), "0.1.0");
    EXPECT_FALSE(Application::IsMobilePlatform());
    EXPECT_NE(Application::IsDevelopmentBuild(), changedDevelopment);
}

TEST_F(ApplicationTest, QuitSetsTheFlagAndAsksTheCurrentWorld) {
    EXPECT_FALSE(Application::QuitRequested());
    Application::Quit();  // no world: only the flag
    EXPECT_TRUE(Application::QuitRequested());

    // Clears the flag of the first half, so that the checks below prove what the second Quit does,
    // now with a world present.
    Application::ResetForTests();
    engine::World world;
    EXPECT_FALSE(world.QuitRequested());
    Application::Quit();
    EXPECT_TRUE(world.QuitRequested());
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(ApplicationTest, FullScreenMovieIsSkippedWithAnInfoEntry) {
    const LogCapture log;
    Application::PlayFullScreenMovie("Movies/Intro.mp4");
    // A fatal check, because the lines below index the first entry.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Entries()[0].message, "Movie Movies/Intro.mp4 skipped: no video playback");
}

}  // namespace
