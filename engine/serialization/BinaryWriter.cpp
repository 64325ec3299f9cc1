#include "engine/serialization/BinaryWriter.h"

#include <bit>
#include <utility>

namespace engine {

void BinaryWriter::WriteLittleEndian(std::uint64_t value, int byteCount) {
    for (int i = 0; i < byteCount; ++i) {
        bytes_.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
    }
}

void BinaryWriter::WriteUInt8(std::uint8_t value) {
    WriteLittleEndian(value, 1);
}
void BinaryWriter::WriteInt8(std::int8_t value) {
    WriteLittleEndian(static_cast<std::uint8_t>(value), 1);
}
void BinaryWriter::WriteUInt16(std::uint16_t value) {
    WriteLittleEndian(value, 2);
}
void BinaryWriter::WriteInt16(std::int16_t value) {
    WriteLittleEndian(static_cast<std::uint16_t>(value), 2);
}
void BinaryWriter::WriteUInt32(std::uint32_t value) {
    WriteLittleEndian(value, 4);
}
void BinaryWriter::WriteInt32(std::int32_t value) {
    WriteLittleEndian(static_cast<std::uint32_t>(value), 4);
}
void BinaryWriter::WriteUInt64(std::uint64_t value) {
    WriteLittleEndian(value, 8);
}
void BinaryWriter::WriteInt64(std::int64_t value) {
    WriteLittleEndian(static_cast<std::uint64_t>(value), 8);
}
void BinaryWriter::WriteFloat(float value) {
    WriteLittleEndian(std::bit_cast<std::uint32_t>(value), 4);
}
void BinaryWriter::WriteDouble(double value) {
    WriteLittleEndian(std::bit_cast<std::uint64_t>(value), 8);
}
void BinaryWriter::WriteBool(bool value) {
    WriteLittleEndian(value ? 1 : 0, 1);
}

void BinaryWriter::WriteBytes(std::span<const std::byte> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void BinaryWriter::Write7BitEncoded(std::uint32_t value) {
    while (value >= 0x80) {
        bytes_.push_back(static_cast<std::byte>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    bytes_.push_back(static_cast<std::byte>(value));
}

bool BinaryWriter::WriteString(std::string_view text) {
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
