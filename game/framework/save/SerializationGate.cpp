#include "game/framework/save/SerializationGate.h"

#include <limits>

#include <exception>
#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/framework/core/Utils.h"
#include "game/framework/save/ComponentSerializer.h"
#include "game/framework/save/ISaved.h"

using engine::SerialError;
using engine::SerialStatus;
using Ostrel::GameSave::ComponentSerializer;

namespace {

const bool kRegistered = [] {
    engine::RegisterType<SerializationGate>("SerializationGate")
        .Base<engine::Behaviour>()
        .Field("myID", &SerializationGate::myID)
        .Field("DontSerialize", &SerializationGate::DontSerialize);
    return true;
}();

// The smallest entry: three empty strings and the flag.
constexpr std::size_t kSmallestEntry = 4;

struct Entry {
    std::string objectName;
    std::string type;
    bool enabled = false;
    std::string data;
};

bool ReadEntry(engine::BinaryReader& reader, Entry& entry) {
    return reader.ReadString(entry.objectName) && reader.ReadString(entry.type) &&
           reader.ReadBool(entry.enabled) && reader.ReadString(entry.data);
}

engine::SerialResult<std::int32_t> ReadCount(engine::BinaryReader& reader) {
    std::int32_t count = 0;
    if (!reader.ReadInt32(count)) {
        return reader.Error();
    }
    if (count < 0 || static_cast<std::size_t>(count) > reader.Remaining() / kSmallestEntry) {
        (void)reader.FailAt(reader.Offset() - 4, "a gate record of " + std::to_string(count) +
                                                     " entries, more than the bytes left can hold");
        return reader.Error();
    }
    return count;
}

bool EnabledSwitch(const engine::Component& component) {
    if (const auto* behaviour = dynamic_cast<const engine::Behaviour*>(&component)) {
        return behaviour->Enabled();
    }
    return false;
}

void Collect(engine::GameObject& object, const engine::GameObject& gateObject,
             std::vector<engine::Ref<engine::Component>>& out) {
    if (&object != &gateObject && object.GetComponent<SerializationGate>() != nullptr) {
        return;
    }
    for (const auto& component : object.Components()) {
        if (component && ComponentSerializer::IsCheckpointComponent(*component)) {
            out.emplace_back(component.get());
        }
    }
    engine::Transform& transform = object.GetTransform();
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) {
        Collect(transform.GetChild(i).GetGameObject(), gateObject, out);
    }
}

}  // namespace

void SerializationGate::Awake() {
    if (myID == -1 && nextRunTimeID_ > std::numeric_limits<std::int32_t>::min()) {
        myID = nextRunTimeID_--;
    }
    CollectComponents();
}

void SerializationGate::CollectComponents() {
    Components.clear();
    Collect(GetGameObject(), GetGameObject(), Components);
}

SerialStatus SerializationGate::SerializeInstance(engine::BinaryWriter& writer) {
    writer.WriteInt32(static_cast<std::int32_t>(Components.size()));
    for (const auto& ref : Components) {
        engine::Component* component = ref.Get();
        if (component == nullptr) {
            // Destroyed since it was collected: an entry no restore can match.
            (void)writer.WriteString("");
            (void)writer.WriteString("");
            writer.WriteBool(false);
            (void)writer.WriteString("");
            continue;
        }
        auto text = ComponentSerializer::SerializeComponentToString(*component);
        if (!text) {
            return text.Error();
        }
        const bool onGate = &component->GetGameObject() == &GetGameObject();
        (void)writer.WriteString(onGate ? std::string(PrefabRoot)
                                        : component->GetGameObject().Name());
        (void)writer.WriteString(ComponentSerializer::TypeText(*component));
        writer.WriteBool(EnabledSwitch(*component));
        (void)writer.WriteString(text.Value().value_or(std::string()));
    }
    return {};
}

SerialStatus SerializationGate::DeserealizeInstance(engine::BinaryReader& reader) {
    auto count = ReadCount(reader);
    if (!count) {
        return count.Error();
    }
    for (std::int32_t i = 0; i < count.Value(); ++i) {
        Entry entry;
        if (!ReadEntry(reader, entry)) {
            return reader.Error();
        }
        engine::Component* component = GetComponent(entry.objectName, entry.type);
        if (component == nullptr) {
            continue;
        }
        if (auto status =
                ComponentSerializer::DeserializeComponentFromString(*component, entry.data);
            !status) {
            return status;
        }
        if (entry.type == "GuardType") {
            component->ReceiveMessage("OnDeserialize", {});
        }
    }
    CollectComponents();
    return {};
}

SerialStatus SerializationGate::SkipInstance(engine::BinaryReader& reader) {
    auto count = ReadCount(reader);
    if (!count) {
        return count.Error();
    }
    for (std::int32_t i = 0; i < count.Value(); ++i) {
        Entry entry;
        if (!ReadEntry(reader, entry)) {
            return reader.Error();
        }
    }
    return {};
}

void SerializationGate::FinishLoad() {
    for (const auto& ref : Components) {
        if (auto* saved = dynamic_cast<Ostrel::GameSave::ISaved*>(ref.Get())) {
            saved->OnLoad();
        }
    }
}

engine::Component* SerializationGate::GetComponent(std::string_view objectName,
                                                   std::string_view componentType) const {
    engine::GameObject* object = &GetGameObject();
    if (objectName != PrefabRoot) {
        engine::Transform* found =
            Tools::Utils::DepthFindChild(GetGameObject().GetTransform(), objectName);
        object = found != nullptr ? &found->GetGameObject() : nullptr;
    }
    if (object == nullptr) {
        engine::Debug::LogWarning("Дополнительно objName=" + std::string(objectName) +
                                  " ,PrefabRoot= PrefabRoot ,transform=" + GetGameObject().Name() +
                                  ", myID=" + std::to_string(myID));
        engine::Debug::LogWarning("В префабе не найден обьект " + std::string(objectName) +
                                  " куда нужно было десериализовать компонент " +
                                  std::string(componentType) +
                                  " ,objectName= " + std::string(objectName));
        return nullptr;
    }
    if (const engine::TypeDescription* type = engine::TypeRegistry::Find(componentType)) {
        for (const auto& component : object->Components()) {
            const auto* actual = component ? engine::TypeRegistry::FindFor(*component) : nullptr;
            if (actual != nullptr && actual->IsA(type->Name())) {
                return component.get();
            }
        }
    }
    engine::Debug::LogWarning("компонент найти не удалось " + std::string(componentType));
    return nullptr;
}
