/*
 * Turns the checkpoint components under a gate's object into one binary record and puts such a
 * record back. Waking settles the save id and collects the components; SerializeInstance then
 * writes one entry for each collected reference. On restore, DeserealizeInstance finds each
 * entry's component by object name and type, applies its text and collects afresh, and FinishLoad
 * later runs the OnLoad hooks over that new list. Restoring and skipping share ReadRecord, so both
 * consume the same bytes of a readable record.
 */
#include "game/framework/save/SerializationGate.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/framework/core/Utils.h"
#include "game/framework/save/ComponentSerializer.h"
#include "game/framework/save/ISaved.h"

using engine::SerialError;
using engine::SerialStatus;
using Ostrel::GameSave::ComponentSerializer;

namespace {

// Runs during static initialisation for its side effect; the constant only gives the lambda a
// place to run. Components is not a registered field, since CollectComponents rebuilds it.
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

// The fields must be read in the order WriteEntry puts them down. The chain stops at the first one
// that fails.
bool ReadEntry(engine::BinaryReader& reader, Entry& entry) {
    return reader.ReadString(entry.objectName) && reader.ReadString(entry.type) &&
           reader.ReadBool(entry.enabled) && reader.ReadString(entry.data);
}

// Views rather than an Entry: the data is a whole component text, not worth a copy.
void WriteEntry(engine::BinaryWriter& writer, std::string_view objectName, std::string_view type,
                bool enabled, std::string_view data) {
    (void)writer.WriteString(objectName);
    (void)writer.WriteString(type);
    writer.WriteBool(enabled);
    (void)writer.WriteString(data);
}

// Bounds the count before any entry is read. With 10 bytes left, 10 / 4 allows 2 entries, so a
// count of 3 is refused. The error offset steps back 4 bytes to point at the count itself, which
// has just been read.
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

// Reads a gate record's entries, handing each to `apply`; the first failure
// (of the data or of `apply`) ends the read.
template <class F>
SerialStatus ReadRecord(engine::BinaryReader& reader, F&& apply) {
    auto count = ReadCount(reader);
    if (!count) {
        return count.Error();
    }
    for (std::int32_t i = 0; i < count.Value(); ++i) {
        Entry entry;
        if (!ReadEntry(reader, entry)) {
            return reader.Error();
        }
        // The entry's bytes are already consumed here, so `apply` may ignore an entry and the next
        // one still starts at the right place.
        if (auto status = apply(entry); !status) {
            return status;
        }
    }
    return {};
}

// Only behaviours have the switch; any other component is written as false.
bool EnabledSwitch(const engine::Component& component) {
    if (const auto* behaviour = dynamic_cast<const engine::Behaviour*>(&component)) {
        return behaviour->Enabled();
    }
    return false;
}

// Adds an object's own components before those of its children, which fixes the entry order. The
// gate's own object is exempt from the stop test, or the walk would end at once; an object below
// with its own gate is left out together with everything under it.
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

std::vector<SerializationGate*> SerializationGate::GatesOf(const engine::Scene* scene) {
    std::vector<SerializationGate*> gates;
    if (scene != nullptr) {
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            root->GetComponentsInChildren(gates, true);
        }
    }
    return gates;
}

// An authored id is kept; only -1 is replaced.
void SerializationGate::Awake() {
    if (myID == -1) {
        myID = NextRuntimeId();
    }
    CollectComponents();
}

// Each scene gets a block of 65536 ids, chosen by its build index plus one; the remainder keeps
// the block below 16383, so the ids stay within int32. Build index 2 gives block 3, which runs
// from 1073741824 + 3 * 65536 = 1073938432 to 1074003967. A build index of -1, or no scene, gives
// block 0.
std::int32_t SerializationGate::NextRuntimeId() const {
    const engine::Scene* scene = GetGameObject().GetScene();
    constexpr std::int32_t kBlocks =
        (std::numeric_limits<std::int32_t>::max() - kFirstRuntimeId) / kRuntimeIdsPerScene;
    const std::int32_t block = scene != nullptr ? (scene->BuildIndex() + 1) % kBlocks : 0;
    const std::int32_t first = kFirstRuntimeId + block * kRuntimeIdsPerScene;
    const std::int32_t last = first + kRuntimeIdsPerScene - 1;
    // Past any id taken in the block, so that no two gates of the scene share one.
    std::int32_t next = first;
    // Takes one past the highest id in use, so gaps are not filled: with first and first + 4
    // taken, the result is first + 5. Gates still at -1 lie outside the block and do not count.
    for (const SerializationGate* gate : GatesOf(scene)) {
        if (gate != this && gate->myID >= first && gate->myID <= last) {
            next = std::max(next, gate->myID + 1);
        }
    }
    // Reached when the block's last id is already held, which leaves `next` at last + 1.
    if (next > last) {
        engine::Debug::LogWarningFormat(
            "{0}: every run-time save id of scene {1} is taken; the gate shares the last one",
            GetGameObject().Name(), scene != nullptr ? scene->Name() : std::string());
        next = last;
    }
    return next;
}

void SerializationGate::CollectComponents() {
    Components.clear();
    Collect(GetGameObject(), GetGameObject(), Components);
}

SerialStatus SerializationGate::SerializeInstance(engine::BinaryWriter& writer) {
    // The count is fixed before the entries, so the loop must write exactly one entry for each
    // reference, destroyed components included; otherwise a reader would run out of step with the
    // record.
    writer.WriteInt32(static_cast<std::int32_t>(Components.size()));
    for (const auto& ref : Components) {
        engine::Component* component = ref.Get();
        if (component == nullptr) {
            // Destroyed since it was collected: an entry no restore can match.
            WriteEntry(writer, {}, {}, false, {});
            continue;
        }
        auto text = ComponentSerializer::SerializeComponentToString(*component);
        if (!text) {
            return text.Error();
        }
        // Components on the gate's object are stored under the fixed PrefabRoot name, so renaming
        // that object does not break the match. Those on objects below are stored by object name
        // and depend on it at restore. A component without text gets an empty data string.
        const bool onGate = &component->GetGameObject() == &GetGameObject();
        const std::optional<std::string>& data = text.Value();
        WriteEntry(writer,
                   onGate ? PrefabRoot : std::string_view(component->GetGameObject().Name()),
                   ComponentSerializer::TypeText(*component), EnabledSwitch(*component),
                   data ? std::string_view(*data) : std::string_view());
    }
    return {};
}

// A missing component counts as success, so the rest of the record is still read. An unreadable
// component text stops the read; entries applied before it stay applied, and Components keeps its
// earlier list.
SerialStatus SerializationGate::DeserealizeInstance(engine::BinaryReader& reader) {
    auto status = ReadRecord(reader, [this](const Entry& entry) -> SerialStatus {
        engine::Component* component = GetComponent(entry.objectName, entry.type);
        if (component == nullptr) {
            return {};
        }
        if (auto applied =
                ComponentSerializer::DeserializeComponentFromString(*component, entry.data);
            !applied) {
            return applied;
        }
        // Sent as soon as this entry is applied, so before the later entries of the record and
        // before FinishLoad.
        if (entry.type == "GuardType") {
            component->ReceiveMessage("OnDeserialize", {});
        }
        return {};
    });
    if (!status) {
        return status;
    }
    // FinishLoad walks this list, so it has to reflect the objects as they stand after the
    // restore.
    CollectComponents();
    return {};
}

// The record stores no byte length, so the only way past it is to read every entry.
SerialStatus SerializationGate::SkipInstance(engine::BinaryReader& reader) {
    return ReadRecord(reader, [](const Entry&) -> SerialStatus { return {}; });
}

// The cast gives null for a destroyed component as well as for one that is not ISaved, so both are
// passed over. CollectComponents must not run on this gate during the loop, because it clears the
// vector being walked.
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
    // An empty or unknown name ends in the warnings below; only the exact PrefabRoot text selects
    // the gate's own object without a search.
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
    // The stored text is resolved to a registered type first, then compared through IsA, so a
    // component of a derived type also matches. A text that names no registered type falls through
    // to the warning.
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
