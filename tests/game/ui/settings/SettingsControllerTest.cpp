/*
 * Checks that Initialize ties the game settings to the audio mixer and the language. It applies
 * the values already set, then passes on later changes as they happen. Volumes are linear from 0
 * to 1 and reach the mixer as decibels, 20 * log10(volume).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "game/framework/config/GameSettings.h"
#include "game/ui/settings/SettingsController.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/ScopedSetting.h"

namespace {

class SettingsMixer : public ::testing::Test {
protected:
    void SetUp() override {
        GameSettings::ResetForTests();
        SettingsController::ResetForTests();
    }
    void TearDown() override {
        SettingsController::ResetForTests();
        GameSettings::ResetForTests();
        (void)engine::Localization::SetLanguage("en");
        engine::Application::ResetForTests();
    }

    static float Exposed(const char* name) {
        // Far outside the expected range, so a failed read cannot pass for a real level.
        float decibels = 1000;
        EXPECT_TRUE(SettingsController::MainMixer()->GetFloat(name, decibels)) << name;
        return decibels;
    }

    platform_test::TempFolder folder;
    // Built from the folder above, so it must be declared after it.
    const test_support::ScopedPersistentDataPath data_{folder.Path().string()};
    const test_support::ScopedResourcesRoot resources_{std::string(STEALTH_CONTENT_DIR) +
                                                       "/resources"};
    const test_support::ScopedLocalizationFolder tables_{STEALTH_CONTENT_DIR};
};

TEST_F(SettingsMixer, TheSettingsDriveTheMixerAndTheLanguage) {
    Settings& settings = GameSettings::Settings();
    settings.MainVolume.SetValue(0.5f);
    settings.MainVolume.Apply();
    SettingsController::Initialize();
    ASSERT_NE(SettingsController::MainMixer(), nullptr);
    // 20 * log10(0.5) is about -6.02 dB; the untouched music volume reads 0 dB, which is full
    // volume.
    EXPECT_NEAR(Exposed("MasterVolume"), 20.0f * std::log10(0.5f), 0.01f) << "applied at once";
    EXPECT_NEAR(Exposed("MusicVolume"), 0.0f, 0.01f);

    // SetValue alone reaches the mixer: 0.1 gives -20 dB without a call to Apply.
    settings.MusicVolume.SetValue(0.1f);
    EXPECT_NEAR(Exposed("MusicVolume"), -20.0f, 0.01f) << "and on every change";
    settings.Language.SetValue("ru");
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "ru");

    SettingsController::Initialize();  // once per run: no second binding
    settings.DialoguesVolume.SetValue(1.0f);
    EXPECT_NEAR(Exposed("DialoguesVolume"), 0.0f, 0.01f);
}

}  // namespace
