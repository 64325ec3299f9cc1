#include "game/framework/progress/GameProgress.h"

#include <filesystem>
#include <system_error>

#include "engine/assets/GraphFields.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/app/MissionsLink.h"

namespace {

constexpr std::size_t kMaxProgressBytes = 4u << 20;

const bool kRegistered = [] {
    engine::RegisterType<LevelProgress>("LevelProgress")
        .Field("Index", &LevelProgress::Index, engine::kSaved)
        .Field("Success", &LevelProgress::Success, engine::kSaved)
        .Field("ObjectiveMask", &LevelProgress::ObjectiveMask,
               engine::kSaved | engine::kStoredAsArray);
    engine::RegisterType<Progress>("Progress")
        .Field("Version", &Progress::Version, engine::kSaved)
        .Field("Levels", &Progress::Levels, engine::kSaved);
    return true;
}();

std::unique_ptr<Progress>& InUse() {
    static std::unique_ptr<Progress> progress;
    return progress;
}

}  // namespace

Progress& GameProgress::Progress() {
    if (!InUse()) {
        InUse() = LoadProgress();
    }
    return *InUse();
}

LevelProgress& GameProgress::GetLevel(std::int32_t index) {
    auto& levels = Progress().Levels;
    for (LevelProgress& level : levels) {
        if (level.Index == index) {
            return level;
        }
    }
    levels.push_back(
        LevelProgress{index, false, std::vector<engine::Flag>(ObjectiveCount, engine::Flag{})});
    return levels.back();
}

void GameProgress::OnLevelComplete() {
    const IQuestRunner* runner = MissionsLink::QuestRunner.Get();
    const std::vector<bool> mask =
        runner != nullptr ? runner->ObjectiveMask() : std::vector<bool>(ObjectiveCount, false);
    SetLevelProgress(ApplicationManager::currentLevel().index(), mask);
    (void)SaveProgress();
}

void GameProgress::SetLevelProgress(std::int32_t index, const std::vector<bool>& objectiveMask) {
    LevelProgress& level = GetLevel(index);
    auto& flags = level.ObjectiveMask;
    if (objectiveMask.size() > flags.size()) {
        flags.resize(objectiveMask.size(), engine::Flag{});
    }
    for (std::size_t i = 0; i < objectiveMask.size(); ++i) {
        flags[i] = flags[i] || objectiveMask[i];
    }
    level.Success = true;
}

bool GameProgress::SaveProgress() {
    const std::string path = ProgressPath();
    ::Progress& progress = Progress();
    progress.Version = ProgressVersion;
    if (!engine::WriteObjectGraphFile(path, progress).Ok()) {
        engine::Debug::LogWarningFormat("Failed saving progress to {0}", path);
        return false;
    }
    return true;
}

std::unique_ptr<Progress> GameProgress::LoadProgress() {
    const std::string path = ProgressPath();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return GetDefaultProgress();
    }
    auto progress = std::make_unique<::Progress>();
    engine::GraphReadOptions options;
    options.expectedClass = "Progress";
    if (!engine::ReadObjectGraphFile(path, *progress, options, kMaxProgressBytes).Ok()) {
        engine::Debug::LogWarningFormat("Failed loading progress from {0}", path);
        return GetDefaultProgress();
    }
    return progress;
}

std::unique_ptr<Progress> GameProgress::GetDefaultProgress() {
    auto progress = std::make_unique<::Progress>();
    progress->Version = ProgressVersion;
    return progress;
}

void GameProgress::Reset() {
    InUse() = GetDefaultProgress();
    (void)SaveProgress();
}

std::string GameProgress::ProgressPath() {
    return engine::Application::PersistentDataPath() + "/progress.data";
}

void GameProgress::ResetForTests() {
    InUse().reset();
}
