#pragma once

// Level checkpoints and the save index, run by the one save manager kept
// for the whole run: saving and restoring are routines on its object, so
// they carry on across the scene change a restore starts.
//
// Files, in the persistent data folder:
//   "save.db"                the index (SaveData);
//   "save_{level}.data"      a level's checkpoint, "save_{level}_{sub}.data"
//                            for a sub-level above 0; one per level.
// Level checkpoint files (little-endian):
//   int32 N, then N int32 gate ids, then N gate records in the same order
//   (the record layout is SerializationGate's).

#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "engine/serialization/SerialResult.h"
#include "game/framework/save/SaveData.h"

namespace Ostrel::GameSave {

class SaveManager : public engine::Behaviour {
public:
    static constexpr std::string_view saveFileNamePrefix = SaveData::CheckpointPrefix;

    // The save manager in use: the first one created. Later ones destroy
    // their object at once.
    [[nodiscard]] static SaveManager* Instance() { return instance_.Get(); }
    // From Load until the load routine has ended, in every outcome.
    static inline bool IsLoading = false;
    // While the load routine opens and reads a checkpoint file.
    static inline bool IsDeserializing = false;
    // Raised once at the end of every load routine, with or without a restore.
    static inline engine::Event<> OnLoadComplete;

    // The index in memory; read when the manager is created.
    SaveData saveData;

    // The persistent data folder + "/save_".
    [[nodiscard]] static std::string SaveFileNameBase();
    // The persistent data folder + "/save.db".
    [[nodiscard]] static std::string SaveDataFileName();
    // "{base}{level}.data" for a sub-level of 0 or less, else
    // "{base}{level}_{subIndex}.data".
    [[nodiscard]] static std::string GetSaveFileNameForLevel(int level, int subIndex);

    // Posts the checkpoint notification and begins a save routine: one frame
    // later, then frame by frame while the mission graph changes state, then
    // at the end of the frame, the selected level's checkpoint is written
    // (atomically: a failed write keeps the previous checkpoint and the
    // index) and recorded in the index. Every call begins its own routine;
    // `immidiate` plays no part.
    static void Save(bool immidiate);
    // Opens the selected level (its saved sub-level when it has a checkpoint)
    // and restores the checkpoint once the level has loaded. Nothing while a
    // load runs. A refused navigation ends the load at once.
    static void Load();
    // Deletes the selected level's checkpoint file and index entry.
    static void Delete();
    static void Delete(int level);
    // The level saved last: true with its index, or false with `level` = 1
    // when there is none (or no save manager).
    static bool GetLastSavedLevelIndex(int& level);

    // Writes every gate on an active object of the loaded scenes, except those
    // with DontSerialize set.
    [[nodiscard]] static engine::SerialStatus SerializeScene(engine::BinaryWriter& writer);

    // Restores a level: gates are looked up by id in the level scene (inactive
    // objects included, the first in hierarchy order wins); every record is
    // applied first, then each found gate's object is activated and its
    // components' OnLoad run, gate by gate in file order. An id without a gate,
    // or an entry without its object or component, is logged and skipped. A
    // record that cannot be read ends the restore before any activation and is
    // returned.
    [[nodiscard]] static engine::SerialStatus DeserializeScene(engine::BinaryReader& reader);

    // The scene checkpoints are restored into: the one that holds the level
    // driver (GameManager); without one, the active scene.
    [[nodiscard]] static engine::Scene* LevelScene();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

    static void ResetForTests();

protected:
    void Awake() override;

private:
    engine::Routine SaveRoutine();
    engine::Routine LoadRoutine();
    engine::Routine Restore(const SaveData::Level& entry);

    static inline engine::Ref<SaveManager> instance_;
};

}  // namespace Ostrel::GameSave
