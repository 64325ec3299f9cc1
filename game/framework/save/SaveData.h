#pragma once

// The save index: which level has a checkpoint, in which sub-level and file,
// and which level was saved last. Stored in "save.db" in the persistent data
// folder as a binary object graph: the record "Ostrel.GameSave.SaveData" with
// `levels` (a list of "Ostrel.GameSave.SaveData+Level" records {index,
// subIndex, fileName}) and `_lastSaved` (int32).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::GameSave {

class SaveData {
public:
    struct Level {
        std::int32_t index = 0;
        std::int32_t subIndex = 0;  // 0: the level's own scene
        std::string fileName;       // full path of the checkpoint file
        friend bool operator==(const Level&, const Level&) = default;
    };

    // The name every checkpoint file begins with; files of the data folder
    // without it are never deleted through the index.
    static constexpr std::string_view CheckpointPrefix = "save_";

    // Sorted by index, at most one entry per index.
    std::vector<Level> levels;
    std::int32_t _lastSaved = 0;

    // Binary search: true with the entry's position, or false with the
    // position where an entry for `index` belongs.
    [[nodiscard]] bool Find(std::int32_t index, std::size_t& position) const;
    // The entry of that level, or null.
    [[nodiscard]] const Level* Get(std::int32_t index) const;
    // Records a checkpoint of `index`: replaces the entry (deleting the old
    // file when the name changes) or inserts it in order; it becomes the last
    // saved level.
    void Set(std::int32_t index, std::int32_t subIndex, const std::string& fileName);
    // Deletes the level's file and entry; the last saved level is unchanged.
    void Delete(std::int32_t index);
    // Keeps the first entry of each index; the files of the others are
    // deleted (unless a kept entry names the same file) and their entries
    // removed. The order is kept.
    void Validate();

    // `_lastSaved` when it is positive and has an entry whose file name is
    // empty or names an existing file; 0 otherwise.
    [[nodiscard]] std::int32_t lastSaved() const;

    // Writes the index (atomically); a failure is the warning "Failed to
    // serialize save database into {0}: {1}" and false.
    bool Save(const std::string& fileName) const;
    // Reads an index. A missing file, or one that cannot be used (not a
    // regular file, no permission, damaged data, a graph of another record),
    // gives the index Rebuild() makes from the checkpoint files of the data
    // folder, and then `onNewSaveData` is called when given (to write it).
    // An unusable file is kept aside as "save.db.corrupt" and is a warning
    // naming it and the reason; a missing one is quiet unless checkpoint
    // files were found again.
    [[nodiscard]] static SaveData Load(const std::string& fileName,
                                       const std::function<void()>& onNewSaveData = {});
    // An index of the checkpoint files in the persistent data folder, so
    // that none is lost with its index: each regular file named
    // "save_{level}.data" or "save_{level}_{sub}.data" (sub above 0, numbers
    // as the save manager writes them) is an entry. Of several files of one
    // level the most recently written is kept (the first name on a tie);
    // the others, and "save_" files whose names give no level, are renamed
    // to "kept_" + their name in the same folder, each a warning naming both,
    // so that nothing deletes them. The last saved level is the one of the
    // most recent file.
    [[nodiscard]] static SaveData Rebuild();
    // The level and sub-level a checkpoint file's name gives: true for
    // exactly the names SaveManager::GetSaveFileNameForLevel makes.
    [[nodiscard]] static bool ParseCheckpointName(std::string_view name, std::int32_t& index,
                                                  std::int32_t& subIndex);
    // Deletes a checkpoint file, ignoring every error; nothing for an empty
    // name. Only the file of that name in the persistent data folder is
    // touched, and only when the name begins with "save_": the index is read
    // from disk, so a path in it is never used as it stands (a warning names
    // a refused one).
    static void SafeDeleteFile(const std::string& fileName);
    // Where the checkpoint an entry names lives: the persistent data folder +
    // "/" + the entry's file name (its last path part) when that name begins
    // with "save_"; "" otherwise.
    [[nodiscard]] static std::string CheckpointPath(const std::string& fileName);
};

}  // namespace Ostrel::GameSave
