#pragma once

// The settings in use for the whole run, loaded from the persistent data
// folder on first use.

#include <memory>
#include <string>

#include "game/framework/config/Settings.h"

class GameSettings {
public:
    GameSettings() = delete;

    // The record in use; the first call loads it.
    [[nodiscard]] static ::Settings& Settings();
    // Settings.Apply(), then SaveSettings().
    static void ApplySettings();
    static void CancelSettings();
    // Writes the record in use (atomically). A failure is a warning naming the
    // file; the applied values stay in effect for the run.
    static bool SaveSettings();
    // Reads the settings file; a missing, unreadable or foreign file gives the
    // defaults without writing the file. One that exists but cannot be used
    // (not a regular file, no permission, damaged) is a warning naming it and
    // the reason, and is kept aside as "settings.data.corrupt" (engine
    // KeepDataFileAside) so that the next write loses nothing.
    [[nodiscard]] static std::unique_ptr<::Settings> LoadSettings();
    // Every property at its default, then applied.
    [[nodiscard]] static std::unique_ptr<::Settings> GetDefaultSettings();
    // "ru" for a Russian system, "zh" for a Chinese one, "en" otherwise.
    [[nodiscard]] static std::string GetDefaultLanguage();
    // The persistent data folder + "/settings.data".
    [[nodiscard]] static std::string SettingsPath();
    // min(285 / dots per inch, 1): the default render scale.
    [[nodiscard]] static float DefaultResolution();

    // Forgets the record in use (tests).
    static void ResetForTests();
};
