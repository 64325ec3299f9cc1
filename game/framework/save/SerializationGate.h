#pragma once

// A save gate: marks an object whose checkpoint components (those of the
// object and of the objects below it, down to the next gate) are written to
// level checkpoint files under the gate's save id.
//
// Gate record layout (little-endian; strings are 7-bit length-prefixed UTF-8):
//   int32 C, then C entries of
//     string object name  ("PrefabRoot" for the gate's own object)
//     string component type text
//     bool   enabled      (written, never applied)
//     string data         (the component text)

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "engine/serialization/SerialResult.h"
#include "game/framework/progress/ScoreManager.h"

class SerializationGate : public engine::Behaviour, public ScoreManager::IRecognizable {
public:
    static constexpr std::string_view PrefabRoot = "PrefabRoot";

    // The save id authored with the level. A gate that has none (-1) when it
    // wakes gets a run-time id of its own, from kFirstRuntimeId up: the next
    // free one of its scene's block (kRuntimeIdsPerScene ids for each build
    // index; scenes made in code share the first block). The ids hang on the
    // scene's gates alone, so the same scene load makes the same gates with
    // the same ids in any world, and a reopened level's checkpoint finds them.
    std::int32_t myID = -1;
    static constexpr std::int32_t kFirstRuntimeId = 1 << 30;
    static constexpr std::int32_t kRuntimeIdsPerScene = 1 << 16;
    // A gate with this set is never written.
    bool DontSerialize = false;
    // The gate's checkpoint components, in collection order; built at run time.
    std::vector<engine::Ref<engine::Component>> Components;

    [[nodiscard]] std::int32_t RecognitionToken() const override { return myID; }

    // Appends the gate record. A component text that cannot be made is an error
    // and nothing more of the record is meaningful.
    [[nodiscard]] engine::SerialStatus SerializeInstance(engine::BinaryWriter& writer);
    // Reads one gate record and applies each entry to its component, then
    // collects Components afresh. An entry whose object or component is missing
    // is a warning and is skipped; a record that cannot be read (it ends early,
    // a component text is unreadable) is an error.
    [[nodiscard]] engine::SerialStatus DeserealizeInstance(engine::BinaryReader& reader);
    // Reads one gate record and discards it (a record whose gate is missing).
    [[nodiscard]] static engine::SerialStatus SkipInstance(engine::BinaryReader& reader);
    // OnLoad of every ISaved component of Components, in order.
    void FinishLoad();

    using engine::Behaviour::GetComponent;
    // The component an entry belongs to: on the gate's object for "PrefabRoot",
    // else on the first object below the gate with that name (a direct child
    // first, then depth first); the first component that is of the named type
    // or derives from it. Null when either is missing (a warning names them).
    [[nodiscard]] engine::Component* GetComponent(std::string_view objectName,
                                                  std::string_view componentType) const;

    // Every gate of the scene, inactive objects included, in hierarchy order;
    // none for a null scene.
    [[nodiscard]] static std::vector<SerializationGate*> GatesOf(const engine::Scene* scene);

    // Rebuilds Components: the checkpoint components of the gate's object and,
    // depth first, of the objects below it, stopping at objects with a gate of
    // their own.
    void CollectComponents();

protected:
    void Awake() override;

private:
    [[nodiscard]] std::int32_t NextRuntimeId() const;
};
