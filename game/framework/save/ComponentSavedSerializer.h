#pragma once

// The component payload of a checkpoint component: for each stored member, its
// name (7-bit length-prefixed UTF-8), the int32 length of its value chunk and
// the chunk (FieldDataSerializer), with nothing before the first entry or after
// the last. The component text is the payload's Base64.
//
// Stored members are those registered with kSaved: the fields first, then the
// properties; each group the component type's own members in declaration
// order, then those of its bases, nearest base first. A base's member flagged
// kPrivate is left out (only the declaring type itself writes it), and so is
// every member marked kNotStored.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "engine/serialization/SerialResult.h"

namespace Ostrel::GameSave {

// The stored members of one component type, found once and kept for the run.
struct ComponentReflectionDescriptor {
    struct FieldEntry {
        const engine::FieldDescription* field;
        int depth;  // 0: declared by the type itself, 1: by its base, ...
    };
    struct PropertyEntry {
        const engine::PropertyDescription* property;
        int depth;
    };
    std::vector<FieldEntry> Fields;
    std::vector<PropertyEntry> Properties;
};

class ComponentSavedSerializer {
public:
    ComponentSavedSerializer() = delete;

    // The payload bytes; empty for a component that is not ISaved. A member
    // whose value cannot be written (or cannot be stored at all) is an error
    // naming it and the component, and no payload is made.
    [[nodiscard]] static engine::SerialResult<std::vector<std::byte>> SerializeComponent(
        engine::Component& component);
    // Applies payload bytes (nothing for a component that is not ISaved).
    // Members absent from the payload keep their values; names without a
    // member are ignored; a duplicate name or a malformed chunk is an error.
    [[nodiscard]] static engine::SerialStatus DeserializeComponent(
        engine::Component& component, std::span<const std::byte> bytes);

    [[nodiscard]] static engine::SerialResult<std::string> SerializeComponentToString(
        engine::Component& component);
    [[nodiscard]] static engine::SerialStatus DeserializeComponentFromString(
        engine::Component& component, std::string_view text);

    // The payload framed as int32 length then bytes, into a writer (returns the
    // length) and back from a reader.
    [[nodiscard]] static engine::SerialResult<std::int32_t> SerializeComponent(
        engine::Component& component, engine::BinaryWriter& writer);
    [[nodiscard]] static engine::SerialStatus DeserealizeComponent(engine::Component& component,
                                                                   engine::BinaryReader& reader);

    // The cached descriptor of a type, built on first request.
    [[nodiscard]] static const ComponentReflectionDescriptor& AquireDescriptor(
        const engine::TypeDescription& type);
};

}  // namespace Ostrel::GameSave
