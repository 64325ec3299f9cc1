/*
 * Keeps one Progress object in memory, loaded from the progress file on first use and written back
 * when a level completes or the progress is reset. Methods reach it through Progress(), which does
 * the loading; level entries are found or created by EntryOf. Completing a level merges its
 * objective flags into the entry, marks it successful and then saves. A missing or unreadable file
 * leads to the default progress.
 */
#include "game/framework/progress/GameProgress.h"

#include <string>

#include "engine/assets/GraphFields.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/serialization/DataFile.h"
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

// A function-local static is built at its first use, so the order of static initialisation across
// source files does not matter here.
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

LevelProgress GameProgress::GetLevel(std::int32_t index) {
    // The result is a copy, but asking for an unknown level also adds an entry for it.
    return Progress().Levels[EntryOf(index)];
}

// Gives a position, not a pointer, because the push_back can move the entries and leave earlier
// references into Levels dangling.
std::size_t GameProgress::EntryOf(std::int32_t index) {
    auto& levels = Progress().Levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i].Index == index) {
            return i;
        }
    }
    levels.push_back(
        LevelProgress{index, false, std::vector<engine::Flag>(ObjectiveCount, engine::Flag{})});
    return levels.size() - 1;
}

void GameProgress::OnLevelComplete() {
    const IQuestRunner* runner = MissionsLink::QuestRunner.Get();
    // Without a runner the all-false mask still lets the level be marked successful and clears no
    // stored flag.
    const std::vector<bool> mask =
        runner != nullptr ? runner->ObjectiveMask() : std::vector<bool>(ObjectiveCount, false);
    SetLevelProgress(ApplicationManager::currentLevel().index(), mask);
    (void)SaveProgress();
}

void GameProgress::SetLevelProgress(std::int32_t index, const std::vector<bool>& objectiveMask) {
    LevelProgress& level = Progress().Levels[EntryOf(index)];
    auto& flags = level.ObjectiveMask;
    if (objectiveMask.size() > flags.size()) {
        flags.resize(objectiveMask.size(), engine::Flag{});
    }
    for (std::size_t i = 0; i < objectiveMask.size(); ++i) {
        // An objective once reached stays reached: stored 1, 0, 0 with mask 0, 1 gives 1, 1, 0.
        flags[i] = flags[i] || objectiveMask[i];
    }
    level.Success = true;
}

bool GameProgress::SaveProgress() {
    const std::string path = ProgressPath();
    ::Progress& progress = Progress();
    progress.Version = ProgressVersion;
    const engine::SerialStatus status = engine::WriteObjectGraphFile(path, progress);
    if (!status) {
        engine::Debug::LogWarningFormat("Failed saving progress to {0}: {1}", path,
                                        status.Error().Message());
        return false;
    }
    return true;
}

std::unique_ptr<Progress> GameProgress::LoadProgress() {
    const std::string path = ProgressPath();
    // The leading :: picks the type, since Progress alone names the method inside this class.
    auto progress = std::make_unique<::Progress>();
    const engine::DataFileGraphRead read =
        engine::ReadObjectGraphDataFile(path, *progress, "Progress", kMaxProgressBytes);
    if (read.missing) {
        return GetDefaultProgress();
    }
    if (!read.Ok()) {
        engine::Debug::LogWarningFormat("Failed loading progress from {0}: {1}; {2}", path,
                                        read.problem, engine::KeepDataFileAsideForWarning(path));
        // The object handed to the read is dropped, so nothing a failed read put in it is used.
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
    // Drops only the object in memory; the next Progress() reads the file again, and earlier
    // references to the object become invalid.
    InUse().reset();
}
