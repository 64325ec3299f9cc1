#include "game/framework/save/SaveManager.h"

#include <exception>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/framework/save/SerializationGate.h"

namespace Ostrel::GameSave {

using engine::SerialStatus;

namespace {

void GatesUnder(engine::GameObject& object, std::vector<SerializationGate*>& out) {
    object.GetComponents(out);
    engine::Transform& transform = object.GetTransform();
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) {
        GatesUnder(transform.GetChild(i).GetGameObject(), out);
    }
}

SerializationGate* FindGate(engine::Scene* scene, std::int32_t id) {
    if (scene == nullptr) {
        return nullptr;
    }
    std::vector<SerializationGate*> gates;
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
        GatesUnder(*root, gates);
    }
    for (SerializationGate* gate : gates) {
        if (gate->myID == id) {
            return gate;
        }
    }
    return nullptr;
}

}  // namespace

engine::Scene* SaveManager::LevelScene() {
    return engine::World::Current().ActiveScene();
}

SerialStatus SaveManager::SerializeScene(engine::BinaryWriter& writer) {
    std::vector<SerializationGate*> gates;
    for (SerializationGate* gate :
         engine::World::Current().FindObjectsOfType<SerializationGate>()) {
        if (!gate->DontSerialize) {
            gates.push_back(gate);
        }
    }
    writer.WriteInt32(static_cast<std::int32_t>(gates.size()));
    for (SerializationGate* gate : gates) {
        writer.WriteInt32(gate->myID);
    }
    for (SerializationGate* gate : gates) {
        if (auto status = gate->SerializeInstance(writer); !status) {
            return status;
        }
    }
    return {};
}

SerialStatus SaveManager::DeserializeScene(engine::BinaryReader& reader) {
    std::int32_t count = 0;
    if (!reader.ReadInt32(count)) {
        return reader.Error();
    }
    // Each gate takes at least its id and an empty record: eight bytes.
    if (count < 0 || static_cast<std::size_t>(count) > reader.Remaining() / 8) {
        (void)reader.FailAt(reader.Offset() - 4, "a checkpoint of " + std::to_string(count) +
                                                     " gates, more than the bytes left can hold");
        return reader.Error();
    }
    std::vector<engine::Ref<SerializationGate>> gates;
    engine::Scene* level = LevelScene();
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        if (!reader.ReadInt32(id)) {
            return reader.Error();
        }
        SerializationGate* gate = FindGate(level, id);
        if (gate == nullptr) {
            engine::Debug::LogWarning("ненашли serializationGate на сцене с ID = " +
                                      std::to_string(id));
        }
        gates.emplace_back(gate);
    }
    for (const auto& ref : gates) {
        SerializationGate* gate = ref.Get();
        auto status = gate != nullptr ? gate->DeserealizeInstance(reader)
                                      : SerializationGate::SkipInstance(reader);
        if (!status) {
            return status;
        }
    }
    for (const auto& ref : gates) {
        SerializationGate* gate = ref.Get();
        if (gate == nullptr) {
            continue;
        }
        try {
            gate->GetGameObject().SetActive(true);
            gate->FinishLoad();
        } catch (const std::exception& e) {
            engine::Debug::LogError(gate->GetGameObject().Name() + ": " + e.what());
        }
    }
    return {};
}

}  // namespace Ostrel::GameSave
