/*
 * Turns the stored members of an ISaved component into a payload and back. AquireDescriptor picks
 * the members and their order once per type, and the resulting cache is shared by all calls.
 * SerializeComponent walks that list and writes one named chunk per member; DeserializeComponent
 * first collects the chunks by name and then walks the same list, so the order inside the payload
 * does not matter on reading. FieldDataSerializer encodes the single values, and the string,
 * reader and writer forms wrap these two methods.
 */
#include "game/framework/save/ComponentSavedSerializer.h"

#include <map>
#include <memory>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/serialization/Base64.h"
#include "game/framework/save/ComponentSerializer.h"
#include "game/framework/save/FieldDataSerializer.h"
#include "game/framework/save/ISaved.h"

namespace Ostrel::GameSave {

using engine::SerialError;
using engine::SerialResult;
using engine::SerialStatus;

namespace {

// Room reserved for one component's stored members: a little more than a typical one needs.
constexpr std::size_t kTypicalComponentBytes = 512;

// The key is the address of the type description, so a description must stay in place for as long
// as the cache is used. Map nodes do not move when others are inserted, which keeps the references
// returned by AquireDescriptor valid.
std::map<const engine::TypeDescription*, ComponentReflectionDescriptor>& CacheReflection() {
    static std::map<const engine::TypeDescription*, ComponentReflectionDescriptor> cache;
    return cache;
}

// The owner of a member declared `depth` levels up the base chain.
void* OwnerAt(const engine::TypeDescription& type, void* object, int depth) {
    const engine::TypeDescription* level = &type;
    // A base part may lie at another address than the whole object, so the pointer is converted at
    // each level before the level itself moves on. With depth 2 that is two conversions, with
    // depth 0 none. The depth must come from the descriptor of this same type, or the walk could
    // pass the last base.
    for (int i = 0; i < depth && object != nullptr; ++i) {
        object = level->AsBase(object);
        level = level->Base();
    }
    return object;
}

std::string ComponentName(const engine::Component& component) {
    return component.GetGameObject().Name() + " (" + ComponentSerializer::TypeText(component) + ")";
}

SerialError MemberError(std::string_view member, const engine::Component& component,
                        SerialError error) {
    // Only the text gains a prefix; the rest of the error, such as its offset, is passed on
    // unchanged.
    error.what =
        "member '" + std::string(member) + "' of " + ComponentName(component) + ": " + error.what;
    return error;
}

}  // namespace

const ComponentReflectionDescriptor& ComponentSavedSerializer::AquireDescriptor(
    const engine::TypeDescription& type) {
    auto& cache = CacheReflection();
    if (auto it = cache.find(&type); it != cache.end()) {
        return it->second;
    }
    ComponentReflectionDescriptor descriptor;
    int depth = 0;
    // The walk starts at the type itself, so depth counts the steps towards the bases that OwnerAt
    // later repeats on the object.
    for (const engine::TypeDescription* level = &type; level != nullptr;
         level = level->Base(), ++depth) {
        auto visible = [depth](std::uint32_t flags) {
            return (flags & engine::kNotStored) == 0 &&
                   (depth == 0 || (flags & engine::kPrivate) == 0);
        };
        for (const auto& field : level->OwnFields()) {
            if ((field.flags & engine::kSaved) != 0 && visible(field.flags)) {
                descriptor.Fields.push_back({&field, depth});
            }
        }
        for (const auto& property : level->OwnProperties()) {
            if ((property.flags & engine::kSaved) != 0 && visible(property.flags)) {
                descriptor.Properties.push_back({&property, depth});
            }
        }
    }
    return cache.emplace(&type, std::move(descriptor)).first->second;
}

SerialResult<std::vector<std::byte>> ComponentSavedSerializer::SerializeComponent(
    engine::Component& component) {
    engine::BinaryWriter writer;
    if (dynamic_cast<ISaved*>(&component) == nullptr) {
        return writer.TakeBytes();
    }
    // A component's members take a few hundred bytes; grow once rather than from one byte.
    writer.Reserve(kTypicalComponentBytes);
    auto [type, self] = engine::Describe(component);
    if (type == nullptr) {
        engine::Debug::LogWarningFormat("{0}: the type is not registered; nothing of it is saved",
                                        ComponentName(component));
        // An unregistered type gives a warning and an empty payload rather than an error, so the
        // caller carries on as if the component had no stored members.
        return writer.TakeBytes();
    }
    const ComponentReflectionDescriptor& descriptor = AquireDescriptor(*type);
    auto writeMember = [&](const std::string& name, const engine::ValueType& valueType,
                           const void* value) -> SerialStatus {
        // The value is encoded first, so a member that fails adds nothing to the writer. An entry
        // named "hp" with a 30-byte chunk takes 1 + 2 bytes for the name, 4 for the length and 30
        // for the chunk, 37 in all.
        auto chunk = FieldDataSerializer::SerializeObject(valueType, value);
        if (!chunk) {
            return MemberError(name, component, chunk.Error());
        }
        (void)writer.WriteString(name);
        FieldDataSerializer::SerializeDataChunk(chunk.Value(), writer);
        return {};
    };
    for (const auto& entry : descriptor.Fields) {
        void* owner = OwnerAt(*type, self, entry.depth);
        if (auto s =
                writeMember(entry.field->name, *entry.field->type, entry.field->address(owner));
            !s) {
            return s.Error();
        }
    }
    for (const auto& entry : descriptor.Properties) {
        // A property has no address to read from, so its getter fills a temporary box of the
        // property's type. Properties without a setter are written too, although reading skips
        // them.
        engine::ValueBox value(*entry.property->type);
        entry.property->get(OwnerAt(*type, self, entry.depth), value.Get());
        if (auto s = writeMember(entry.property->name, *entry.property->type, value.Get()); !s) {
            return s.Error();
        }
    }
    return writer.TakeBytes();
}

SerialStatus ComponentSavedSerializer::DeserializeComponent(engine::Component& component,
                                                            std::span<const std::byte> bytes) {
    if (dynamic_cast<ISaved*>(&component) == nullptr) {
        return {};
    }
    auto [type, self] = engine::Describe(component);
    if (type == nullptr) {
        engine::Debug::LogWarningFormat("{0}: the type is not registered; nothing is restored",
                                        ComponentName(component));
        return {};
    }
    engine::BinaryReader reader(bytes);
    // The whole payload is split into chunks before a member is touched, so broken framing or a
    // repeated name leaves the component unchanged. An error in a single value comes later, and
    // the members applied before it keep their new values.
    std::map<std::string, std::vector<std::byte>, std::less<>> chunks;
    while (!reader.AtEnd()) {
        std::string name;
        if (!reader.ReadString(name)) {
            return reader.Error();
        }
        auto chunk = FieldDataSerializer::DeserializeDataChunk(reader);
        if (!chunk) {
            return chunk.Error();
        }
        // The name is copied into the map, not moved, because the message still needs it when the
        // insertion is refused.
        if (!chunks.emplace(name, std::move(chunk).Value()).second) {
            return SerialError{"the member '" + name + "' occurs twice in the data of " +
                               ComponentName(component)};
        }
    }
    const ComponentReflectionDescriptor& descriptor = AquireDescriptor(*type);
    for (const auto& entry : descriptor.Fields) {
        auto it = chunks.find(entry.field->name);
        if (it == chunks.end()) {
            continue;
        }
        // A field is decoded directly into its place in the component, unlike a property, which
        // goes through a box and its setter.
        void* at = entry.field->address(OwnerAt(*type, self, entry.depth));
        if (auto s = FieldDataSerializer::DeserealizeChunk(*entry.field->type, it->second, at);
            !s) {
            return MemberError(entry.field->name, component, s.Error());
        }
    }
    for (const auto& entry : descriptor.Properties) {
        const engine::PropertyDescription& property = *entry.property;
        // This comes before the lookup, so the message is logged on each restore, whether or not
        // the payload holds the property.
        if (!property.CanWrite()) {
            engine::Debug::Log(ComponentName(component) +
                               " Contains an unsettable Property: " + property.name);
            continue;
        }
        auto it = chunks.find(property.name);
        if (it == chunks.end()) {
            continue;
        }
        void* owner = OwnerAt(*type, self, entry.depth);
        engine::ValueBox value(*property.type);
        // The box starts with the current value because DeserealizeChunk can succeed without
        // assigning, when the type has no handler; the setter then receives the value the property
        // already had.
        property.get(owner, value.Get());
        if (auto s = FieldDataSerializer::DeserealizeChunk(*property.type, it->second, value.Get());
            !s) {
            return MemberError(property.name, component, s.Error());
        }
        // The setter runs only after the chunk has been decoded, so it does not see a partly read
        // value.
        property.set(owner, value.Get());
    }
    return {};
}

SerialResult<std::string> ComponentSavedSerializer::SerializeComponentToString(
    engine::Component& component) {
    auto bytes = SerializeComponent(component);
    if (!bytes) {
        return bytes.Error();
    }
    return engine::Base64Encode(bytes.Value());
}

SerialStatus ComponentSavedSerializer::DeserializeComponentFromString(engine::Component& component,
                                                                      std::string_view text) {
    auto bytes = engine::Base64Decode(text);
    if (!bytes) {
        return bytes.Error();
    }
    return DeserializeComponent(component, bytes.Value());
}

SerialResult<std::int32_t> ComponentSavedSerializer::SerializeComponent(
    engine::Component& component, engine::BinaryWriter& writer) {
    // The payload is built in memory first, because its length has to be written in front of it.
    // On an error nothing has reached the caller's writer.
    auto bytes = SerializeComponent(component);
    if (!bytes) {
        return bytes.Error();
    }
    FieldDataSerializer::SerializeDataChunk(bytes.Value(), writer);
    // The four length bytes are not counted: a payload of 40 bytes adds 44 to the writer and
    // returns 40.
    return static_cast<std::int32_t>(bytes.Value().size());
}

SerialStatus ComponentSavedSerializer::DeserealizeComponent(engine::Component& component,
                                                            engine::BinaryReader& reader) {
    // The frame is taken from the reader before it is applied, so the reader stands just behind it
    // even when a member fails or the component is not ISaved.
    auto bytes = FieldDataSerializer::DeserializeDataChunk(reader);
    if (!bytes) {
        return bytes.Error();
    }
    return DeserializeComponent(component, bytes.Value());
}

}  // namespace Ostrel::GameSave
