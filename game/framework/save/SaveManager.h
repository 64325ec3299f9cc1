#pragma once

// Level checkpoint files (little-endian):
//   int32 N, then N int32 gate ids, then N gate records in the same order
//   (the record layout is SerializationGate's).

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "engine/serialization/SerialResult.h"

namespace Ostrel::GameSave {

class SaveManager : public engine::Behaviour {
public:
    // A checkpoint load is in progress: set when a load starts, cleared when
    // its routine has finished, in every outcome.
    static inline bool IsLoading = false;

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

    // The scene checkpoints are restored into: the active scene.
    [[nodiscard]] static engine::Scene* LevelScene();
};

}  // namespace Ostrel::GameSave
