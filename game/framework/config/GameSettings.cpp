#include "game/framework/config/GameSettings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/assets/GraphFields.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/serialization/AtomicFile.h"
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
    auto bytes = engine::WriteObjectGraph(Settings());
    auto status = bytes ? engine::WriteFileAtomically(path, bytes.Value())
                        : engine::SerialStatus(bytes.Error());
    if (!status) {
        engine::Debug::LogWarningFormat("The settings could not be written to {0}: {1}", path,
                                        status.Error().Message());
        return false;
    }
    return true;
}

std::unique_ptr<Settings> GameSettings::LoadSettings() {
    const std::string path = SettingsPath();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return GetDefaultSettings();
    }
    auto bytes = engine::ReadFileBytes(path, kMaxSettingsBytes);
    if (!bytes) {
        return GetDefaultSettings();
    }
    auto settings = std::make_unique<::Settings>();
    // Every property starts at its default, so a file from an older version
    // that lacks some gives their defaults.
    settings->SetDefaults();
    engine::GraphReadOptions options;
    options.expectedClass = "Settings";
    options.reader.fileName = path;
    if (!engine::ReadObjectGraph(bytes.Value(), *settings, options).Ok()) {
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
