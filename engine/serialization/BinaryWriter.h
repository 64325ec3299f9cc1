#pragma once

// Appends little-endian values to a growing byte buffer, in the layout of the
// managed runtime's BinaryWriter: fixed-size integers and IEEE floats in
// little-endian order, bool as one byte 0 or 1, and strings as UTF-8 bytes
// behind a 7-bit-encoded byte length.
//
// The small writes are inline because a checkpoint makes tens of thousands of
// them; byte runs and string bodies are appended in one piece.

#include <bit>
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

    void WriteUInt8(std::uint8_t value) { bytes_.push_back(static_cast<std::byte>(value)); }
    void WriteInt8(std::int8_t value) { WriteUInt8(static_cast<std::uint8_t>(value)); }
    void WriteUInt16(std::uint16_t value) { WriteLittleEndian(value); }
    void WriteInt16(std::int16_t value) { WriteLittleEndian(static_cast<std::uint16_t>(value)); }
    void WriteUInt32(std::uint32_t value) { WriteLittleEndian(value); }
    void WriteInt32(std::int32_t value) { WriteLittleEndian(static_cast<std::uint32_t>(value)); }
    void WriteUInt64(std::uint64_t value) { WriteLittleEndian(value); }
    void WriteInt64(std::int64_t value) { WriteLittleEndian(static_cast<std::uint64_t>(value)); }
    void WriteFloat(float value) { WriteLittleEndian(std::bit_cast<std::uint32_t>(value)); }
    void WriteDouble(double value) { WriteLittleEndian(std::bit_cast<std::uint64_t>(value)); }
    void WriteBool(bool value) { WriteUInt8(value ? 1 : 0); }
    void WriteBytes(std::span<const std::byte> bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }

    // Writes `value` in 7-bit groups, lowest group first, the top bit of each byte set
    // when another byte follows (1 to 5 bytes).
    void Write7BitEncoded(std::uint32_t value) {
        while (value >= 0x80) {
            bytes_.push_back(static_cast<std::byte>((value & 0x7F) | 0x80));
            value >>= 7;
        }
        bytes_.push_back(static_cast<std::byte>(value));
    }

    // Writes the byte length of `text` (7-bit encoded) and then its bytes. The text is
    // written as given; callers that need well-formed UTF-8 check it first. Returns
    // false and writes nothing when the text is longer than kMaxStringBytes.
    [[nodiscard]] bool WriteString(std::string_view text);

    // Makes room for `additionalBytes` more bytes without changing the contents, so a
    // caller that knows roughly how much it will write grows the buffer once.
    void Reserve(std::size_t additionalBytes) { bytes_.reserve(bytes_.size() + additionalBytes); }

    [[nodiscard]] std::size_t Size() const { return bytes_.size(); }
    [[nodiscard]] const std::vector<std::byte>& Bytes() const { return bytes_; }
    // Hands the buffer over; the writer is empty afterwards.
    [[nodiscard]] std::vector<std::byte> TakeBytes();

private:
    // Appends `value` least significant byte first, whatever the host's byte order. One
    // push per byte with a constant count unrolls into a few capacity checks and stores,
    // which is cheaper here than a ranged insert or a zero-filling resize.
    template <typename Unsigned>
    void WriteLittleEndian(Unsigned value) {
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
            bytes_.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
        }
    }

    std::vector<std::byte> bytes_;
};

}  // namespace engine
