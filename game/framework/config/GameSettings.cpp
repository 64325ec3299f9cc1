#include "game/framework/config/GameSettings.h"

#include <algorithm>
#include <string>

#include "engine/assets/GraphFields.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/serialization/DataFile.h"
#include "game/framework/app/ResolutionController.h"

namespace {

// A settings record is a few hundred bytes.
constexpr std::size_t kMaxSettingsBytes = 1u << 20;

std::unique_ptr<Settings>& InUse() {
    static std::unique_ptr<Settings> settings;
    return settings;
}

}  // namespace

Settings& GameSettings::Settings() {
    if (!InUse()) {
        InUse() = LoadSettings();
    }
    return *InUse();
}

void GameSettings::ApplySettings() {
    Settings().Apply();
    (void)SaveSettings();
}

void GameSettings::CancelSettings() {
    Settings().Cancel();
}

bool GameSettings::SaveSettings() {
    const std::string path = SettingsPath();
    if (auto status = engine::WriteObjectGraphFile(path, Settings()); !status) {
        engine::Debug::LogWarningFormat("The settings could not be written to {0}: {1}", path,
                                        status.Error().Message());
        return false;
    }
    return true;
}

std::unique_ptr<Settings> GameSettings::LoadSettings() {
    const std::string path = SettingsPath();
    auto settings = std::make_unique<::Settings>();
    // Every property starts at its default, so a file from an older version
    // that lacks some gives their defaults.
    settings->SetDefaults();
    const engine::DataFileGraphRead read =
        engine::ReadObjectGraphDataFile(path, *settings, "Settings", kMaxSettingsBytes);
    if (read.missing) {
        return GetDefaultSettings();
    }
    if (!read.Ok()) {
        // Say why, keep the file aside so that nothing of it is lost when the
        // next Apply writes a good one, and carry on with the defaults.
        engine::Debug::LogWarningFormat(
            "{0}: the settings cannot be used: {1}; {2}; using the defaults", path, read.problem,
            engine::KeepDataFileAsideForWarning(path));
        return GetDefaultSettings();
    }
    settings->RepairValues(path);
    settings->TakeApplied();
    return settings;
}

std::unique_ptr<Settings> GameSettings::GetDefaultSettings() {
    auto settings = std::make_unique<::Settings>();
    settings->SetDefaults();
    settings->Apply();
    return settings;
}

std::string GameSettings::GetDefaultLanguage() {
    const std::string language = engine::Application::SystemLanguage();
    return language == "ru" || language == "zh" ? language : "en";
}

std::string GameSettings::SettingsPath() {
    return engine::Application::PersistentDataPath() + "/settings.data";
}

float GameSettings::DefaultResolution() {
    return ResolutionController::DefaultValue();
}

void GameSettings::ResetForTests() {
    InUse().reset();
}
