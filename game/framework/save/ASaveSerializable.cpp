/*
 * Runs a derived class's Serialize and Deserialize over memory buffers; the string forms only add
 * a Base64 step around the byte forms.
 */
#include "game/framework/save/ASaveSerializable.h"

#include "engine/serialization/Base64.h"

namespace Ostrel::GameSave {

std::vector<std::byte> ASaveSerializable::SerializeToBytes() {
    engine::BinaryWriter writer;
    Serialize(writer);
    return writer.TakeBytes();
}

std::string ASaveSerializable::SerializeToString() {
    return engine::Base64Encode(SerializeToBytes());
}

engine::SerialStatus ASaveSerializable::DeserializeFromBytes(std::span<const std::byte> bytes) {
    engine::BinaryReader reader(bytes);
    return Deserialize(reader);
}

engine::SerialStatus ASaveSerializable::DeserializeFromString(std::string_view text) {
    // A failed decode returns before Deserialize runs, so the component is left as it was.
    auto bytes = engine::Base64Decode(text);
    if (!bytes) {
        return bytes.Error();
    }
    return DeserializeFromBytes(bytes.Value());
}

}  // namespace Ostrel::GameSave
