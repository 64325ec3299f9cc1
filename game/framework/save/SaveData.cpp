/*
 * Keeps the list of level checkpoints, reads and writes it as an object graph, and deletes or
 * renames the checkpoint files it concerns. Load is the way in: a usable index passes through
 * Validate, and otherwise Rebuild derives a new one from the file names that ParseCheckpointName
 * understands. Get, Set and Delete all rest on the binary search in Find, so `levels` has to stay
 * ordered by index. A path held in an entry is reduced by CheckpointPath to a name in the data
 * folder before the file is looked for or deleted. Changes to the list stay in memory until Save
 * is called.
 */
#include "game/framework/save/SaveData.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/assets/GraphFields.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/DataFile.h"

namespace Ostrel::GameSave {

namespace {

// Used both to register the record and to tell Load which record to expect. With a different name
// here, existing index files would count as unusable and be rebuilt.
constexpr const char* kSaveDataClass = "Ostrel.GameSave.SaveData";
// An index of a few hundred levels is a few kilobytes; anything far larger is
// not an index.
constexpr std::size_t kMaxIndexBytes = 4u * 1024u * 1024u;
// Bounds the search for a free name: "kept_NAME" up to "kept_100_NAME" are tried, after which the
// file stays where it is.
constexpr int kMaxKeptCopies = 100;

// The lambda is run for its side effect, the registration. The field strings are given apart from
// the member pointers, so a C++ member can be renamed while its stored name stays the same.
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

// A checkpoint file found in the data folder while rebuilding the index.
struct FoundCheckpoint {
    std::int32_t index = 0;
    std::int32_t subIndex = 0;
    // The bare file name without its folder; Rebuild and KeepCheckpointAside join it to the folder
    // themselves.
    std::string name;
    std::filesystem::file_time_type written;
};

// Renames a checkpoint file the rebuilt index cannot hold to the first free
// "kept_NAME" ("kept_2_NAME" ...) beside it: no longer a "save_" file, it is
// never deleted through an index.
void KeepCheckpointAside(const std::string& folder, const std::string& name,
                         const std::string& why) {
    namespace fs = std::filesystem;
    const fs::path path = fs::path(folder) / name;
    for (int n = 1; n <= kMaxKeptCopies; ++n) {
        // If "kept_save_3.data" is already there, n = 2 tries "kept_2_save_3.data".
        const fs::path kept =
            fs::path(folder) /
            ((n == 1 ? std::string("kept_") : "kept_" + std::to_string(n) + "_") + name);
        std::error_code error;
        // symlink_status does not follow links, so even a link with no target counts as a taken
        // name. A status that cannot be read is not `not_found` either, so that name is skipped
        // too. This matters because a rename may replace an existing target.
        if (fs::symlink_status(kept, error).type() != fs::file_type::not_found) {
            continue;
        }
        fs::rename(path, kept, error);
        if (error) {
            break;
        }
        engine::Debug::LogWarningFormat("Checkpoint file {0} {1}; kept as {2}", path.string(), why,
                                        kept.string());
        return;
    }
    engine::Debug::LogWarningFormat("Checkpoint file {0} {1}; it stays where it is", path.string(),
                                    why);
}

// Every regular "save_" file of the folder that is not a write's temporary:
// those whose names give a level, and the names of the others.
std::vector<FoundCheckpoint> FindCheckpoints(const std::string& folder,
                                             std::vector<std::string>& strays) {
    namespace fs = std::filesystem;
    std::vector<FoundCheckpoint> found;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing. The loop ends at the
    // first error, and the files found up to then are still returned after the warning.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Kept apart from `error`, so that trouble with a single file does not end the whole scan.
        std::error_code typeError;
        // is_regular_file follows links and would accept a link to a file, which is why is_symlink
        // is asked first.
        if (!name.starts_with(SaveData::CheckpointPrefix) || engine::IsAtomicWriteTemporary(name) ||
            it->is_symlink(typeError) || !it->is_regular_file(typeError)) {
            continue;
        }
        FoundCheckpoint checkpoint;
        checkpoint.name = name;
        if (!SaveData::ParseCheckpointName(name, checkpoint.index, checkpoint.subIndex)) {
            strays.push_back(name);
            continue;
        }
        // On failure this yields the smallest possible time, so a file whose time cannot be read
        // sorts as the oldest.
        checkpoint.written = it->last_write_time(typeError);
        found.push_back(std::move(checkpoint));
    }
    if (error) {
        engine::Debug::LogWarningFormat(
            "The data folder {0} cannot be searched for checkpoints: {1}", folder, error.message());
    }
    // Newest first; the name orders files written at the same moment.
    std::sort(found.begin(), found.end(), [](const FoundCheckpoint& a, const FoundCheckpoint& b) {
        return a.written != b.written ? a.written > b.written : a.name < b.name;
    });
    return found;
}

}  // namespace

// If "save_3.data" was written at 10:00 and "save_3_2.data" at 11:00, level 3 gets the second file
// with sub-level 2, and the first is renamed to "kept_save_3.data". Renaming waits until the list
// is complete, so the entries are settled before any file moves.
SaveData SaveData::Rebuild() {
    const std::string folder = engine::Application::PersistentDataPath();
    std::vector<std::string> strays;
    const std::vector<FoundCheckpoint> found = FindCheckpoints(folder, strays);
    SaveData data;
    std::vector<std::pair<std::string, std::int32_t>> older;
    // Relies on FindCheckpoints returning the newest file first: the first file met for a level
    // becomes its entry, and later ones can only be older.
    for (const FoundCheckpoint& checkpoint : found) {
        std::size_t position = 0;
        // On a miss, `position` is where the new entry belongs. Inserting there keeps `levels`
        // ordered by index although the files arrive ordered by time.
        if (data.Find(checkpoint.index, position)) {
            older.emplace_back(checkpoint.name, checkpoint.index);
            continue;
        }
        data.levels.insert(
            data.levels.begin() + static_cast<std::ptrdiff_t>(position),
            Level{checkpoint.index, checkpoint.subIndex, folder + "/" + checkpoint.name});
    }
    // The newest file of all is also the first of its level, so its level is certain to have an
    // entry.
    if (!found.empty()) {
        data._lastSaved = found.front().index;
    }
    // A directory is listed in no particular order; sorting makes the renames and warnings come in
    // the same order for the same files.
    std::sort(strays.begin(), strays.end());
    for (const std::string& name : strays) {
        KeepCheckpointAside(folder, name, "is no checkpoint name the index can hold");
    }
    for (const auto& [name, index] : older) {
        KeepCheckpointAside(folder, name,
                            "is an older checkpoint of level " + std::to_string(index));
    }
    return data;
}

// Searches the half-open range [lo, hi). With indexes 2, 5, 9 and 6 wanted, mid = 1 holds 5, so lo
// becomes 2; then mid = 2 holds 9, so hi becomes 2 and the search ends with position 2, between 5
// and 9. An empty list gives position 0.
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

// The pointer leads into `levels`, so a later Set or Delete can invalidate it. Copy the entry if
// it must outlive such a call.
const SaveData::Level* SaveData::Get(std::int32_t index) const {
    std::size_t position = 0;
    return Find(index, position) ? &levels[position] : nullptr;
}

// Call this once the new file is on disk, because it may delete the previous one. When level 3
// moves from its own scene to sub-level 2, the name changes from "save_3.data" to "save_3_2.data"
// and the former is removed.
void SaveData::Set(std::int32_t index, std::int32_t subIndex, const std::string& fileName) {
    std::size_t position = 0;
    if (Find(index, position)) {
        Level& level = levels[position];
        // An equal name means the new checkpoint has overwritten the old one in place; deleting it
        // would remove the file just written.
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

// An index without an entry changes nothing. When the deleted level was the last saved one,
// lastSaved() finds no entry for it and reports 0.
void SaveData::Delete(std::int32_t index) {
    std::size_t position = 0;
    if (Find(index, position)) {
        SafeDeleteFile(levels[position].fileName);
        levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

// Works in two passes, because a file may only be deleted once the files of all kept entries are
// known. For the indexes 1, 4, 4, 7 the first pass marks position 2, and the second removes it.
void SaveData::Validate() {
    std::set<std::int32_t> seen;
    std::set<std::string> keptFiles;
    std::vector<std::size_t> duplicates;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (seen.insert(levels[i].index).second) {
            keptFiles.insert(CheckpointPath(levels[i].fileName));
        } else {
            duplicates.push_back(i);
        }
    }
    // Going from the back leaves the positions still to be erased unshifted.
    for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it) {
        // A damaged index may name a kept entry's file twice: that file stays.
        if (!keptFiles.contains(CheckpointPath(levels[*it].fileName))) {
            SafeDeleteFile(levels[*it].fileName);
        }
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
    // There is no file to look for, so the level counts as saved; the save manager opens such a
    // level without restoring anything.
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
    // Read into an object of its own, so whatever a failed read leaves in it never reaches the
    // caller.
    SaveData stored;
    const engine::DataFileGraphRead read =
        engine::ReadObjectGraphDataFile(fileName, stored, kSaveDataClass, kMaxIndexBytes);
    if (read.Ok()) {
        stored.Validate();
        return stored;
    }
    SaveData data = Rebuild();
    if (!read.missing) {
        // KeepDataFileAsideForWarning also moves the unusable file away. That has to happen before
        // onNewSaveData, which may lead to a new index being written under the same name.
        engine::Debug::LogWarningFormat(
            "The save index {0} cannot be used: {1}; {2}; rebuilt from the checkpoint files, {3} "
            "found",
            fileName, read.problem, engine::KeepDataFileAsideForWarning(fileName),
            data.levels.size());
    } else if (!data.levels.empty()) {
        engine::Debug::LogWarningFormat(
            "The save index {0} is missing; rebuilt from the checkpoint files, {1} found", fileName,
            data.levels.size());
    }
    // Runs before the caller has received the result, so a callback cannot yet save the object
    // that Load is being assigned to.
    if (onNewSaveData) {
        onNewSaveData();
    }
    return data;
}

// "save_-1_2.data" leaves "-1_2", which splits into level -1 and sub-level 2. The outputs are
// written only on success.
bool SaveData::ParseCheckpointName(std::string_view name, std::int32_t& index,
                                   std::int32_t& subIndex) {
    constexpr std::string_view kExtension = ".data";
    if (!name.starts_with(CheckpointPrefix) || !name.ends_with(kExtension)) {
        return false;
    }
    std::string_view numbers = name.substr(CheckpointPrefix.size());
    numbers.remove_suffix(kExtension.size());
    // The separator is the first '_' after the level's first character, which may be a '-'.
    const std::size_t separator = numbers.find('_', 1);
    const std::string_view level = numbers.substr(0, separator);
    const std::string_view sub =
        separator == std::string_view::npos ? std::string_view() : numbers.substr(separator + 1);
    // Only the names the save manager writes: no "+", no leading zeros, no spaces.
    const auto canonical = [](std::string_view text, std::int32_t& out) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        return error == std::errc() && end == text.data() + text.size() &&
               std::to_string(out) == text;
    };
    std::int32_t parsedIndex = 0;
    std::int32_t parsedSub = 0;
    // A sub-level of 0 is refused because such a checkpoint is named by its level alone:
    // "save_3_0.data" is no valid name, "save_3.data" is.
    if (!canonical(level, parsedIndex) ||
        (separator != std::string_view::npos && (!canonical(sub, parsedSub) || parsedSub <= 0))) {
        return false;
    }
    index = parsedIndex;
    subIndex = parsedSub;
    return true;
}

// Only the last path part counts: "/elsewhere/save_4.data" gives "save_4.data" in the current data
// folder.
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
