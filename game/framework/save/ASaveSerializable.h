#pragma once

// A component that writes its own state into a binary writer and reads it
// back; the byte and Base64 forms run those two over a memory buffer.
// Checkpoint files do not use it.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "engine/serialization/SerialResult.h"

namespace Ostrel::GameSave {

class ASaveSerializable : public engine::Behaviour {
public:
    virtual void Serialize(engine::BinaryWriter& writer) = 0;
    [[nodiscard]] virtual engine::SerialStatus Deserialize(engine::BinaryReader& reader) = 0;

    [[nodiscard]] std::vector<std::byte> SerializeToBytes();
    [[nodiscard]] std::string SerializeToString();
    [[nodiscard]] engine::SerialStatus DeserializeFromBytes(std::span<const std::byte> bytes);
    // Decodes the Base64 text first; text that is not Base64 is an error.
    [[nodiscard]] engine::SerialStatus DeserializeFromString(std::string_view text);
};

}  // namespace Ostrel::GameSave
