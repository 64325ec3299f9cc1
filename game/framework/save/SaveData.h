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
    // deleted and their entries removed. The order is kept.
    void Validate();

    // `_lastSaved` when it is positive and has an entry whose file name is
    // empty or names an existing file; 0 otherwise.
    [[nodiscard]] std::int32_t lastSaved() const;

    // Writes the index (atomically); a failure is the warning "Failed to
    // serialize save database into {0}: {1}" and false.
    bool Save(const std::string& fileName) const;
    // Reads an index. Any failure (no file, unreadable data, a graph of another
    // record) calls `onNewSaveData` when given and gives an empty index;
    // nothing is logged.
    [[nodiscard]] static SaveData Load(const std::string& fileName,
                                       const std::function<void()>& onNewSaveData = {});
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
