/*
 * Checks how the player's settings are loaded, changed, stored and repaired. A setting has a
 * pending value and an applied one; ApplySettings stores the applied values in one file, and after
 * ResetForTests the next call to Settings() reads that file again. The tests use that pair of
 * calls to imitate a restart of the game. The fixture sends the file to a temporary folder and
 * fixes the language and screen, because some defaults are derived from them. The closing test
 * covers the small Sign wrapper, which logs when it is converted back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/nrbf/GraphReader.h"
#include "engine/serialization/nrbf/GraphWriter.h"
#include "game/framework/config/GameSettings.h"
#include "game/framework/config/Sign.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/DataFileFaults.h"
#include "tests/support/ScopedSetting.h"

namespace {

namespace fs = std::filesystem;
using engine::nrbf::MakeRecord;
using engine::nrbf::Value;

class PlayerSettings : public ::testing::Test {
protected:
    // Language and screen are set before the settings are reset, so the defaults worked out
    // afterwards are known: "en", and a resolution scale of 1 at 96 dpi.
    void SetUp() override {
        engine::Application::SetSystemLanguage("en");
        engine::Device::SetScreen(1280, 720, 96);
        GameSettings::ResetForTests();
    }
    void TearDown() override {
        GameSettings::ResetForTests();
        engine::Application::ResetForTests();
        engine::Device::ResetForTests();
    }

    // A settings file holding these members, each {_AppliedSetting: value}.
    void WriteFile(const std::vector<std::pair<std::string, Value>>& members) {
        auto record = MakeRecord("Settings", "Old.Library");
        for (const auto& [name, value] : members) {
            auto property = MakeRecord("SettingProperty", "Old.Library");
            property->Add("_AppliedSetting", value);
            record->Add(name, Value::FromRecord(property));
        }
        auto bytes = engine::nrbf::WriteGraph(Value::FromRecord(record));
        // A fatal assertion in a helper leaves only the helper. The calling test goes on, so a
        // failure here may be followed by others that merely result from it.
        ASSERT_TRUE(bytes.Ok());
        ASSERT_TRUE(engine::WriteFileAtomically(GameSettings::SettingsPath(), bytes.Value()).Ok());
    }

    // Must be declared before data_, whose initialiser reads its path. Destruction runs in
    // reverse, so the path override ends before the folder object does.
    platform_test::TempFolder folder;
    const test_support::ScopedPersistentDataPath data_{folder.Path().string()};
};

TEST_F(PlayerSettings, WithoutAFileEverySettingHasItsDefaultAndNothingIsWritten) {
    Settings& s = GameSettings::Settings();
    EXPECT_EQ(s.MainVolume.Value(), 1.0f);
    EXPECT_TRUE(s.VSync.Value());
    EXPECT_EQ(s.FrameRateLimit.Value(), 60);
    EXPECT_EQ(s.Resolution.Value(), 1.0f);
    EXPECT_EQ(s.Language.Value(), "en");
    EXPECT_EQ(s.Sensitivity.Value(), 0.5f);
    EXPECT_EQ(s.ShootingMode.Value(), Settings::ShootingModeType::DragRelease);
    EXPECT_FALSE(s.ToggleRun.Value());
    EXPECT_FALSE(s.MainVolume.Modified());
    EXPECT_FALSE(s.Language.Modified());
    // Reading the settings must not create the file; it appears only with the ApplySettings call
    // below.
    EXPECT_FALSE(fs::exists(GameSettings::SettingsPath()));

    s.MusicVolume.SetValue(0.25f);
    GameSettings::ApplySettings();
    EXPECT_TRUE(fs::exists(GameSettings::SettingsPath()));
}

TEST_F(PlayerSettings, AnAppliedRecordComesBackFromTheFile) {
    Settings& s = GameSettings::Settings();
    s.MusicVolume.SetValue(0.25f);
    s.Language.SetValue("ru");
    s.ShootingMode.SetValue(Settings::ShootingModeType::Mixed);
    s.Blood.SetValue(false);
    GameSettings::ApplySettings();
    s.FXVolume.SetValue(0.5f);  // pending only: not stored

    // Drops the state in memory, so what follows can come only from the file. The reference s is
    // not used after this point.
    GameSettings::ResetForTests();
    Settings& back = GameSettings::Settings();
    EXPECT_EQ(back.MusicVolume.Value(), 0.25f);
    EXPECT_EQ(back.Language.Value(), "ru");
    EXPECT_EQ(back.ShootingMode.Value(), Settings::ShootingModeType::Mixed);
    EXPECT_FALSE(back.Blood.Value());
    // The pending 0.5 was set after the apply and never reached the file, so the default 1.0
    // returns.
    EXPECT_EQ(back.FXVolume.Value(), 1.0f);
    EXPECT_FALSE(back.MusicVolume.Modified()) << "pending follows the applied value";

    // The second argument limits the read to 1 << 20 bytes, which is 1 MiB.
    auto bytes = engine::ReadFileBytes(GameSettings::SettingsPath(), 1 << 20);
    ASSERT_TRUE(bytes.Ok());
    auto graph = engine::nrbf::ReadGraph(bytes.Value());
    ASSERT_TRUE(graph.Ok());
    const auto* root = graph.Value().root.AsRecord();
    EXPECT_EQ(root->className, "Settings");
    // Only four settings were changed, yet the record has 18 members, so unchanged settings are
    // stored as well. Adding or removing a stored setting changes this number.
    EXPECT_EQ(root->members.size(), 18u);
    const auto* mode = root->Find("ShootingMode")->AsRecord();
    ASSERT_EQ(mode->members.size(), 1u);
    EXPECT_EQ(mode->members[0].name, "_AppliedSetting");
    // The enum is stored as a 32-bit integer, with Mixed as 2. Renumbering the enumerators would
    // change the meaning of files already written.
    EXPECT_EQ(*mode->members[0].value.AsPrimitive(), engine::nrbf::PrimitiveValue(std::int32_t{2}));
}

TEST_F(PlayerSettings, AnOlderFileWithTheFirstFiveKeepsThemAndDefaultsTheRest) {
    // A member the file lacks takes its default, while one that is present is kept even at zero: a
    // MusicVolume of 0.0 is a real choice and must not be mistaken for a missing value.
    WriteFile({{"MainVolume", Value::Of(0.3f)},
               {"FXVolume", Value::Of(0.4f)},
               {"MusicVolume", Value::Of(0.0f)},
               {"VSync", Value::Of(false)},
               {"FrameRateLimit", Value::Of(std::int32_t{30})}});
    Settings& s = GameSettings::Settings();
    EXPECT_EQ(s.MainVolume.Value(), 0.3f);
    EXPECT_EQ(s.MusicVolume.Value(), 0.0f);
    EXPECT_FALSE(s.VSync.Value());
    EXPECT_EQ(s.FrameRateLimit.Value(), 30);
    EXPECT_TRUE(s.Dialogs.Value());
    EXPECT_EQ(s.DialoguesVolume.Value(), 1.0f);
    EXPECT_TRUE(s.VideoRecording.Value());
}

TEST_F(PlayerSettings, ValuesNoSettingCanHoldAreRepairedWithAWarning) {
    // Repair works on single members. The negative volume and the zero resolution go back to 1.0,
    // while the valid FXVolume of 0.4 beside them survives.
    WriteFile({{"MainVolume", Value::Of(-2.0f)},
               {"FXVolume", Value::Of(0.4f)},
               {"Resolution", Value::Of(0.0f)}});
    engine::LogCapture log;
    Settings& s = GameSettings::Settings();
    EXPECT_EQ(s.MainVolume.Value(), 1.0f);
    EXPECT_EQ(s.FXVolume.Value(), 0.4f);
    EXPECT_EQ(s.Resolution.Value(), 1.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "MainVolume"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Resolution"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "settings.data"));
}

TEST_F(PlayerSettings, AForeignOrDamagedFileGivesTheDefaultsAndTheNextApplyMendsIt) {
    // The member name and value would be valid, but the record's class is not "Settings", so 0.5
    // must not be picked up.
    auto record = MakeRecord("SomethingElse", "X");
    record->Add("MainVolume", Value::Of(0.5f));
    ASSERT_TRUE(
        engine::WriteFileAtomically(GameSettings::SettingsPath(),
                                    engine::nrbf::WriteGraph(Value::FromRecord(record)).Value())
            .Ok());
    engine::LogCapture log;
    EXPECT_EQ(GameSettings::LoadSettings()->MainVolume.Value(), 1.0f);
    // Now the class name is right but the volume holds a string. Each of the two loads adds one
    // warning, which gives the count of 2.
    WriteFile({{"MainVolume", Value::FromString("loud")}});
    EXPECT_EQ(GameSettings::LoadSettings()->MainVolume.Value(), 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "settings.data"));

    // Applying replaces the damaged file, so the reload after the reset finds 0.75 instead of
    // falling back to the default again.
    GameSettings::Settings().MainVolume.SetValue(0.75f);
    GameSettings::ApplySettings();
    GameSettings::ResetForTests();
    EXPECT_EQ(GameSettings::Settings().MainVolume.Value(), 0.75f);
}

TEST_F(PlayerSettings, AFileThatCannotBeUsedSaysWhyAndIsKeptAsideForTheNextApply) {
    const platform_test::TempFolder outside("settings-outside");
    const fs::path path = GameSettings::SettingsPath();
    // Each case places a different obstacle at the settings path; reason is the text the warning
    // must contain for it.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
        bool unprivileged;  // read with an ordinary user's rights (root reads anything)
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_TRUE(test_support::MakeFifo(path)); }, "not a regular file", false},
        {"a link outside", [&] { fs::create_symlink(outside / "elsewhere", path); },
         "not a regular file", false},
        {"unreadable for its mode",
         [&] {
             // The file is valid and holds 0.25, so getting 1.0 later proves it was not read. The
             // folder is opened to everyone because moving a file aside needs write permission on
             // its folder, not on the file.
             WriteFile({{"MainVolume", Value::Of(0.25f)}});
             fs::permissions(folder.Path(), fs::perms::all);
             fs::permissions(path, fs::perms::none);
         },
         "permission denied", true},
        {"damaged", [&] { platform_test::WriteText(path, "damaged"); }, "damaged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform_test::WriteText(outside / "elsewhere", "outside");
        // Removing a symbolic link deletes the link and not its target. The ".corrupt" file goes
        // too, so that finding one later can be credited to the present case.
        fs::remove(path);
        fs::remove(path.string() + ".corrupt");
        c.make();
        // Comes after the obstacle is in place, so the first Settings() call inside the block is
        // the one that meets it.
        GameSettings::ResetForTests();
        {
            // Opening a FIFO for reading can block for as long as nobody writes to it, so a load
            // that tried this would stall the test run.
            const test_support::HangGuard guard;
            const test_support::AsUnprivilegedUser user(c.unprivileged);
            ASSERT_TRUE(user.Ok()) << "cannot switch to an unprivileged user";
            engine::LogCapture log;
            EXPECT_EQ(GameSettings::Settings().MainVolume.Value(), 1.0f);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, path.string()));
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.reason));
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "kept as"));
        }
        // symlink_status looks at the entry itself, so a link that was moved aside counts as kept
        // wherever it points.
        EXPECT_TRUE(fs::exists(fs::symlink_status(path.string() + ".corrupt")));
        GameSettings::Settings().MainVolume.SetValue(0.75f);
        GameSettings::ApplySettings();
        // Without following links, the path must now be an ordinary file, which shows that the
        // obstacle was replaced and not written through.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        // In the unreadable case the old file had no permissions at all; the new one must not take
        // that mode over, or the next start would fail again.
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_read, fs::perms::owner_read);
        // Had the apply followed the link, the settings would have overwritten this file outside
        // the data folder.
        EXPECT_EQ(platform_test::ReadText(outside / "elsewhere"), "outside");
        GameSettings::ResetForTests();
        EXPECT_EQ(GameSettings::Settings().MainVolume.Value(), 0.75f);
    }
}

TEST_F(PlayerSettings, PropertyEventsFollowTheirOperations) {
    SettingProperty<float> volume(1.0f);
    std::vector<std::string> events;
    volume.OnValueChanged.Add([&](float v) { events.push_back("changed " + std::to_string(v)); });
    volume.OnValueApplied.Add([&](float v) { events.push_back("applied " + std::to_string(v)); });
    // Setting the same value twice raises "changed" both times, since SetValue does not compare
    // with the old value before notifying.
    volume.SetValue(0.5f);
    volume.SetValue(0.5f);
    EXPECT_TRUE(volume.Modified());
    // Cancel returns to the applied value and announces it, hence "changed 1.000000".
    volume.Cancel();
    EXPECT_FALSE(volume.Modified());
    volume.SetValue(0.25f);
    // Apply raises "changed" first and "applied" second, both with 0.25, so listeners of the first
    // event hear this value twice.
    volume.Apply();
    const std::vector<std::string> expected{"changed 0.500000", "changed 0.500000",
                                            "changed 1.000000", "changed 0.250000",
                                            "changed 0.250000", "applied 0.250000"};
    EXPECT_EQ(events, expected);
}

TEST_F(PlayerSettings, DefaultsFollowTheDevice) {
    // A system language outside the supported ones falls back to English, as "de" does here.
    const std::vector<std::pair<std::string, std::string>> languages = {
        {"ru", "ru"}, {"en", "en"}, {"zh", "zh"}, {"de", "en"}};
    for (const auto& [system, expected] : languages) {
        const test_support::ScopedSystemLanguage language(system);
        EXPECT_EQ(GameSettings::GetDefaultLanguage(), expected) << system;
    }
    // The expected scales fit 285 / dpi with an upper limit of 1: 285 / 570 is 0.5 and 285 / 400
    // is 0.7125, while 285 / 200 would be 1.425 and is held at 1.
    const std::vector<std::pair<float, float>> scales = {{570, 0.5f}, {200, 1.0f}, {400, 0.7125f}};
    for (const auto& [dpi, expected] : scales) {
        engine::Device::SetScreen(1280, 720, dpi);
        EXPECT_FLOAT_EQ(GameSettings::DefaultResolution(), expected) << dpi;
    }
}

}  // namespace

namespace {

TEST(SignWrapper, ConvertsBackWithALogLineEachTime) {
    Sign<int> sign = 5;
    engine::LogCapture log;
    // Each assignment to int runs the implicit conversion and so writes its own log line; the
    // addition below works on plain ints and adds none.
    const int a = sign;
    const int b = sign;
    EXPECT_EQ(a + b, 10);
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "из sign"));
    EXPECT_TRUE(Exists(&sign));
    // The type is spelled out because it cannot be deduced from nullptr.
    EXPECT_FALSE(Exists<int>(nullptr));
}

}  // namespace
