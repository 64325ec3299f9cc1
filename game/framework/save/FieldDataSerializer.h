#pragma once

// The value chunk of a checkpoint member: one flag byte (1 when a value
// follows, 0 when none does) and, after a 1, the value as a complete binary
// object-graph stream (header, records, end). Vectors, rotations and colours
// at the top go through the surrogates; everything else through the
// reflection's stored forms (engine/assets/GraphFields.h).
//
// An empty reference is flag 0. Any other value of a type that cannot be
// stored (a reference to a scene object or an asset, or a record holding one
// in a field not marked kNotStored) is the error "No serialization handler
// was found for nonSerializable type: " with the type's short name and the
// field to blame; nothing is written for it.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/ValueType.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "engine/serialization/SerialResult.h"

namespace Ostrel::GameSave {

class FieldDataSerializer {
public:
    FieldDataSerializer() = delete;

    // The chunk (flag and value) for `value`, an object of `type`. Fails when
    // the value cannot be stored (see above).
    [[nodiscard]] static engine::SerialResult<std::vector<std::byte>> SerializeObject(
        const engine::ValueType& type, const void* value);

    // Sets `value` from a chunk. Flag 0 sets it to its empty or zero value.
    // A malformed chunk or a stored value unsuitable for `type` is an error;
    // `value` is then unchanged.
    [[nodiscard]] static engine::SerialStatus DeserealizeChunk(const engine::ValueType& type,
                                                               std::span<const std::byte> chunk,
                                                               void* value);
    // The same as DeserealizeChunk.
    [[nodiscard]] static engine::SerialStatus DesereaizeValue(const engine::ValueType& type,
                                                              std::span<const std::byte> chunk,
                                                              void* value) {
        return DeserealizeChunk(type, chunk, value);
    }

    // int32 length, then the bytes.
    static void SerializeDataChunk(std::span<const std::byte> chunk, engine::BinaryWriter& writer);
    // Reads what SerializeDataChunk wrote; the length is checked against the
    // bytes left.
    [[nodiscard]] static engine::SerialResult<std::vector<std::byte>> DeserializeDataChunk(
        engine::BinaryReader& reader);

    // Flag and value straight into a writer, and back from a reader.
    [[nodiscard]] static engine::SerialStatus SerializeEntity(const engine::ValueType& type,
                                                              const void* value,
                                                              engine::BinaryWriter& writer);
    [[nodiscard]] static engine::SerialStatus DeserializeEntity(const engine::ValueType& type,
                                                                engine::BinaryReader& reader,
                                                                void* value);

    // The chunk with its int32 length into a writer; the chunk's bytes; its Base64.
    [[nodiscard]] static engine::SerialStatus SerializeValue(const engine::ValueType& type,
                                                             const void* value,
                                                             engine::BinaryWriter& writer);
    [[nodiscard]] static engine::SerialResult<std::vector<std::byte>> SerializeValue(
        const engine::ValueType& type, const void* value) {
        return SerializeObject(type, value);
    }
    [[nodiscard]] static engine::SerialResult<std::string> SerializeToString(
        const engine::ValueType& type, const void* value);

    // "GameObject", "Transform", "CharacterController": the name in messages.
    [[nodiscard]] static std::string ShortTypeName(const engine::ValueType& type);
};

}  // namespace Ostrel::GameSave
