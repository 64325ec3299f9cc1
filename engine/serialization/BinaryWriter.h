#pragma once

// Appends little-endian values to a growing byte buffer, in the layout of the
// managed runtime's BinaryWriter: fixed-size integers and IEEE floats in
// little-endian order, bool as one byte 0 or 1, and strings as UTF-8 bytes
// behind a 7-bit-encoded byte length.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class BinaryWriter {
public:
    // The longest string a length prefix can describe (the prefix is a signed 32-bit count).
    static constexpr std::size_t kMaxStringBytes = 0x7FFFFFFF;

    void WriteUInt8(std::uint8_t value);
    void WriteInt8(std::int8_t value);
    void WriteUInt16(std::uint16_t value);
    void WriteInt16(std::int16_t value);
    void WriteUInt32(std::uint32_t value);
    void WriteInt32(std::int32_t value);
    void WriteUInt64(std::uint64_t value);
    void WriteInt64(std::int64_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteBool(bool value);
    void WriteBytes(std::span<const std::byte> bytes);

    // Writes `value` in 7-bit groups, lowest group first, the top bit of each byte set
    // when another byte follows (1 to 5 bytes).
    void Write7BitEncoded(std::uint32_t value);

    // Writes the byte length of `text` (7-bit encoded) and then its bytes. The text is
    // written as given; callers that need well-formed UTF-8 check it first. Returns
    // false and writes nothing when the text is longer than kMaxStringBytes.
    [[nodiscard]] bool WriteString(std::string_view text);

    [[nodiscard]] std::size_t Size() const { return bytes_.size(); }
    [[nodiscard]] const std::vector<std::byte>& Bytes() const { return bytes_; }
    // Hands the buffer over; the writer is empty afterwards.
    [[nodiscard]] std::vector<std::byte> TakeBytes();

private:
    void WriteLittleEndian(std::uint64_t value, int byteCount);

    std::vector<std::byte> bytes_;
};

}  // namespace engine
