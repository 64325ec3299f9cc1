/*
 * Appends length-prefixed strings to the writer's buffer and hands the finished buffer over.
 */
#include "engine/serialization/BinaryWriter.h"

#include <utility>

namespace engine {

bool BinaryWriter::WriteString(std::string_view text) {
    // Checked before the prefix is written, so a refusal leaves the buffer untouched and the cast
    // below cannot truncate.
    if (text.size() > kMaxStringBytes) {
        return false;
    }
    Write7BitEncoded(static_cast<std::uint32_t>(text.size()));
    WriteBytes(std::as_bytes(std::span(text.data(), text.size())));
    return true;
}

std::vector<std::byte> BinaryWriter::TakeBytes() {
    return std::exchange(bytes_, {});
}

}  // namespace engine
