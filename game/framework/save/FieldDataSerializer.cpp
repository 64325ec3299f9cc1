/*
 * Encodes one value as a chunk, either the single byte 0 for an empty reference or the byte 1
 * followed by an object graph, and decodes it again. SerializeObject makes the chunk and
 * DeserializeEntity reads it; the other forms add a length, a writer or Base64 around them. A type
 * with a surrogate goes through it in both directions and other types use the engine's graph
 * conversion, so StoredForm and ApplyStoredForm have to make the same choice. The caller supplies
 * the ValueType on both sides.
 */
#include "game/framework/save/FieldDataSerializer.h"

#include <utility>

#include "engine/assets/GraphFields.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/serialization/Base64.h"
#include "engine/serialization/nrbf/GraphReader.h"
#include "engine/serialization/nrbf/GraphWriter.h"
#include "game/framework/save/Surrogates.h"

namespace Ostrel::GameSave {

using engine::SerialError;
using engine::SerialResult;
using engine::SerialStatus;
using engine::ValueKind;
using engine::ValueType;
using engine::nrbf::Value;
using Serialization::Surrogates;

namespace {

// Room reserved for one member's stream: a little more than a typical one needs.
constexpr std::size_t kTypicalStreamBytes = 256;

// Records of the game's own types carry this library name.
constexpr const char* kLibrary = "Ostrel.Game";

// An empty reference is "no value"; every other value is something.
bool HoldsNothing(const ValueType& type, const void* value) {
    switch (type.kind) {
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
            return type.refGet(value) == nullptr;
        case ValueKind::AssetRef:
            return type.assetGet(value) == nullptr;
        default:
            return false;
    }
}

SerialResult<Value> StoredForm(const ValueType& type, const void* value) {
    // The surrogate is asked first, so it takes precedence even for a type the graph conversion
    // could handle.
    if (const auto* surrogate = Surrogates::Find(type)) {
        auto record = engine::nrbf::MakeRecord(Surrogates::RecordClassName(type), kLibrary);
        surrogate->GetObjectData(value, *record);
        return Value::FromRecord(std::move(record));
    }
    engine::GraphWriteOptions options;
    options.libraryName = kLibrary;
    return engine::ToGraphValue(type, value, options);
}

SerialStatus ApplyStoredForm(const ValueType& type, const Value& stored, void* value) {
    if (const auto* surrogate = Surrogates::Find(type)) {
        // The surrogate works on the member itself, without the fresh copy used below, so what a
        // failure leaves behind depends on its SetObjectData.
        return surrogate->SetObjectData(value, stored);
    }
    // Read into a fresh value, so that a failure leaves the member as it was.
    engine::ValueBox fresh(type);
    if (auto status = engine::FromGraphValue(type, stored, fresh.Get()); !status) {
        return status;
    }
    type.assign(value, fresh.Get());
    return {};
}

void SetToNothing(const ValueType& type, void* value) {
    switch (type.kind) {
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
            type.refAssign(value, nullptr);
            return;
        case ValueKind::AssetRef:
            type.assetAssign(value, nullptr);
            return;
        default: {
            // A type that is not a reference takes the value a new box holds. SerializeObject does
            // not write the flag 0 for such types, so this serves chunks that come from elsewhere.
            engine::ValueBox zero(type);
            type.assign(value, zero.Get());
            return;
        }
    }
}

}  // namespace

std::string FieldDataSerializer::ShortTypeName(const ValueType& type) {
    std::string name = type.name;
    if (type.kind == ValueKind::ObjectRef) {
        name = "GameObject";
    } else if (type.kind == ValueKind::ComponentRef || type.kind == ValueKind::Record ||
               type.kind == ValueKind::Enum) {
        // An unregistered type keeps the name its ValueType carries.
        if (const auto* description = engine::TypeRegistry::Find(type.cppType)) {
            name = description->Name();
        }
    }
    // Cuts at the last dot or plus sign: "Ostrel.CharacterController" becomes
    // "CharacterController" and "A.B+C" becomes "C". A name with neither is returned whole.
    const auto cut = name.find_last_of(".+");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

SerialResult<std::vector<std::byte>> FieldDataSerializer::SerializeObject(const ValueType& type,
                                                                          const void* value) {
    std::vector<std::byte> chunk;
    // This comes before the storability check, so an empty reference is written as one byte
    // whatever its type.
    if (HoldsNothing(type, value)) {
        chunk.push_back(std::byte{0});
        return chunk;
    }
    // Only a type without a surrogate has to pass CheckStorable, since a surrogate makes its own
    // record and does not use the graph conversion.
    if (!Surrogates::HaveSurrogate(type)) {
        // Writing "no value" for it would lose the member while the save succeeds.
        if (auto storable = engine::CheckStorable(type); !storable) {
            return SerialError{"No serialization handler was found for nonSerializable type: " +
                               ShortTypeName(type) + " (" + storable.Error().what + ")"};
        }
    }
    auto stored = StoredForm(type, value);
    if (!stored) {
        return stored.Error();
    }
    // The flag, then the stream written straight after it.
    engine::BinaryWriter out;
    // A member's stream is a few hundred bytes; one allocation instead of doubling from one.
    out.Reserve(kTypicalStreamBytes);
    out.WriteUInt8(1);
    if (auto written = engine::nrbf::WriteGraph(stored.Value(), out); !written) {
        return written.Error();
    }
    return out.TakeBytes();
}

SerialStatus FieldDataSerializer::DeserealizeChunk(const ValueType& type,
                                                   std::span<const std::byte> chunk, void* value) {
    // The reader covers this chunk alone, so a damaged graph cannot run on into the data of the
    // next member.
    engine::BinaryReader reader(chunk);
    return DeserializeEntity(type, reader, value);
}

void FieldDataSerializer::SerializeDataChunk(std::span<const std::byte> chunk,
                                             engine::BinaryWriter& writer) {
    // The length does not include its own four bytes: a 300-byte chunk takes 304.
    writer.WriteInt32(static_cast<std::int32_t>(chunk.size()));
    writer.WriteBytes(chunk);
}

SerialResult<std::vector<std::byte>> FieldDataSerializer::DeserializeDataChunk(
    engine::BinaryReader& reader) {
    std::int32_t length = 0;
    if (!reader.ReadInt32(length)) {
        return reader.Error();
    }
    // The sign is tested first, because -1 converted to std::size_t would be a huge number.
    // Checking against the remaining bytes also keeps a damaged length from causing a large
    // allocation: 100 with 60 bytes left is refused. The error points four bytes back, at the
    // length field itself.
    if (length < 0 || static_cast<std::size_t>(length) > reader.Remaining()) {
        (void)reader.FailAt(reader.Offset() - 4, "a chunk of " + std::to_string(length) +
                                                     " bytes with " +
                                                     std::to_string(reader.Remaining()) + " left");
        return reader.Error();
    }
    std::span<const std::byte> bytes;
    if (!reader.ReadBytes(static_cast<std::size_t>(length), bytes)) {
        return reader.Error();
    }
    // The copy lets the chunk outlive the buffer behind the reader.
    return std::vector<std::byte>(bytes.begin(), bytes.end());
}

SerialStatus FieldDataSerializer::SerializeEntity(const ValueType& type, const void* value,
                                                  engine::BinaryWriter& writer) {
    auto chunk = SerializeObject(type, value);
    if (!chunk) {
        return chunk.Error();
    }
    // No length goes in front, because DeserializeEntity learns the size of the graph by parsing
    // it. SerializeValue is the form with a length.
    writer.WriteBytes(chunk.Value());
    return {};
}

SerialStatus FieldDataSerializer::DeserializeEntity(const ValueType& type,
                                                    engine::BinaryReader& reader, void* value) {
    std::uint8_t flag = 0;
    if (!reader.ReadUInt8(flag)) {
        return reader.Error();
    }
    if (flag == 0) {
        SetToNothing(type, value);
        return {};
    }
    // Any other flag is an error reported at the flag's own offset, one byte back, and the value
    // is not changed.
    if (flag != 1) {
        (void)reader.FailAt(reader.Offset() - 1,
                            "expected the value flag 0 or 1, found " + std::to_string(flag));
        return reader.Error();
    }
    if (!engine::IsStorable(type) && !Surrogates::HaveSurrogate(type)) {
        engine::Debug::Log("немогу сериализовать");
        engine::Debug::LogError("No deserialization handler was found for nonSerializable type: " +
                                ShortTypeName(type));
        // SerializeObject returns an error for such a type and does not write this form; the text
        // is read to move the reader past it.
        std::string text;
        if (!reader.ReadString(text)) {
            return reader.Error();
        }
        return {};  // the text cannot become a value of this type: the member keeps its value
    }
    // The size of the graph is known only after parsing, so Peek offers all remaining bytes
    // without moving the reader, and Skip then advances by what was used. With the flag at offset
    // 0 and a graph of 120 bytes, the reader ends at 121 and another value may follow.
    auto document = engine::nrbf::ReadGraph(reader.Peek(reader.Remaining()));
    if (!document) {
        SerialError error = document.Error();
        // The graph reader counts from the start of its own span. Adding the position of the
        // reader, which Peek has not moved, gives a place in the whole buffer: 10 in a graph that
        // starts at 1 becomes 11.
        if (error.offset) {
            *error.offset += reader.Offset();
        }
        return error;
    }
    (void)reader.Skip(document.Value().bytesConsumed);
    // The reader is already past the graph, so its position is the same whether or not the value
    // can be applied.
    return ApplyStoredForm(type, document.Value().root, value);
}

SerialStatus FieldDataSerializer::SerializeValue(const ValueType& type, const void* value,
                                                 engine::BinaryWriter& writer) {
    auto chunk = SerializeObject(type, value);
    if (!chunk) {
        return chunk.Error();
    }
    SerializeDataChunk(chunk.Value(), writer);
    return {};
}

SerialResult<std::string> FieldDataSerializer::SerializeToString(const ValueType& type,
                                                                 const void* value) {
    auto chunk = SerializeObject(type, value);
    if (!chunk) {
        return chunk.Error();
    }
    // The flag byte is part of the text but no length is, so an empty reference gives "AA==".
    return engine::Base64Encode(chunk.Value());
}

}  // namespace Ostrel::GameSave
