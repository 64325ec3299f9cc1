#include "game/framework/save/SaveData.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "engine/assets/GraphFields.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"

namespace Ostrel::GameSave {

namespace {

constexpr const char* kSaveDataClass = "Ostrel.GameSave.SaveData";
// An index of a few hundred levels is a few kilobytes; anything far larger is
// not an index.
constexpr std::size_t kMaxIndexBytes = 4u * 1024u * 1024u;

const bool kRegistered = [] {
    engine::RegisterType<SaveData::Level>("Ostrel.GameSave.SaveData+Level")
        .Field("index", &SaveData::Level::index, engine::kSaved)
        .Field("subIndex", &SaveData::Level::subIndex, engine::kSaved)
        .Field("fileName", &SaveData::Level::fileName, engine::kSaved);
    engine::RegisterType<SaveData>(kSaveDataClass)
        .Field("levels", &SaveData::levels, engine::kSaved)
        .Field("_lastSaved", &SaveData::_lastSaved, engine::kSaved);
    return true;
}();

}  // namespace

bool SaveData::Find(std::int32_t index, std::size_t& position) const {
    std::size_t lo = 0;
    std::size_t hi = levels.size();
    while (hi != lo) {
        const std::size_t mid = (lo + hi) / 2;
        if (levels[mid].index < index) {
            lo = mid + 1;
        } else if (levels[mid].index == index) {
            position = mid;
            return true;
        } else {
            hi = mid;
        }
    }
    position = lo;
    return false;
}

const SaveData::Level* SaveData::Get(std::int32_t index) const {
    std::size_t position = 0;
    return Find(index, position) ? &levels[position] : nullptr;
}

void SaveData::Set(std::int32_t index, std::int32_t subIndex, const std::string& fileName) {
    std::size_t position = 0;
    if (Find(index, position)) {
        Level& level = levels[position];
        if (level.fileName != fileName) {
            SafeDeleteFile(level.fileName);
        }
        level.subIndex = subIndex;
        level.fileName = fileName;
    } else {
        levels.insert(levels.begin() + static_cast<std::ptrdiff_t>(position),
                      Level{index, subIndex, fileName});
    }
    _lastSaved = index;
}

void SaveData::Delete(std::int32_t index) {
    std::size_t position = 0;
    if (Find(index, position)) {
        SafeDeleteFile(levels[position].fileName);
        levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

void SaveData::Validate() {
    std::set<std::int32_t> seen;
    std::vector<std::size_t> duplicates;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (!seen.insert(levels[i].index).second) {
            duplicates.push_back(i);
        }
    }
    for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it) {
        SafeDeleteFile(levels[*it].fileName);
        levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(*it));
    }
}

std::int32_t SaveData::lastSaved() const {
    if (_lastSaved <= 0) {
        return 0;
    }
    const Level* level = Get(_lastSaved);
    if (level == nullptr) {
        return 0;
    }
    if (level->fileName.empty()) {
        return _lastSaved;
    }
    const std::string path = CheckpointPath(level->fileName);
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error) ? _lastSaved : 0;
}

bool SaveData::Save(const std::string& fileName) const {
    if (auto status = engine::WriteObjectGraphFile(fileName, *this); !status) {
        engine::Debug::LogWarningFormat("Failed to serialize save database into {0}: {1}", fileName,
                                        status.Error().Message());
        return false;
    }
    return true;
}

SaveData SaveData::Load(const std::string& fileName, const std::function<void()>& onNewSaveData) {
    SaveData data;
    engine::GraphReadOptions options;
    options.expectedClass = kSaveDataClass;
    if (engine::ReadObjectGraphFile(fileName, data, options, kMaxIndexBytes).Ok()) {
        data.Validate();
        return data;
    }
    if (onNewSaveData) {
        onNewSaveData();
    }
    return SaveData{};
}

std::string SaveData::CheckpointPath(const std::string& fileName) {
    const std::string name = std::filesystem::path(fileName).filename().string();
    if (!name.starts_with(CheckpointPrefix)) {
        return {};
    }
    return engine::Application::PersistentDataPath() + "/" + name;
}

void SaveData::SafeDeleteFile(const std::string& fileName) {
    if (fileName.empty()) {
        return;
    }
    const std::string path = CheckpointPath(fileName);
    if (path.empty()) {
        engine::Debug::LogWarningFormat(
            "The save index names {0}, which is not a checkpoint file; it is not deleted",
            fileName);
        return;
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace Ostrel::GameSave
