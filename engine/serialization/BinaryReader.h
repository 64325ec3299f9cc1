#pragma once

// Bounded little-endian reader over a byte span (the counterpart of BinaryWriter).
// Every read checks the bytes left first; a read that cannot be satisfied returns
// false, leaves the position and the output unchanged and records an error naming
// what was expected, the byte offset and the file name given at construction.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/serialization/SerialResult.h"

namespace engine {

class BinaryReader {
public:
    // A 7-bit-encoded 32-bit value takes at most this many bytes.
    static constexpr std::size_t kMax7BitBytes = 5;

    // `data` must outlive the reader. `fileName` only labels errors.
    explicit BinaryReader(std::span<const std::byte> data, std::string fileName = {});

    [[nodiscard]] std::size_t Offset() const { return offset_; }
    [[nodiscard]] std::size_t Remaining() const { return data_.size() - offset_; }
    [[nodiscard]] bool AtEnd() const { return offset_ == data_.size(); }
    [[nodiscard]] const std::string& FileName() const { return fileName_; }

    [[nodiscard]] bool ReadUInt8(std::uint8_t& out);
    [[nodiscard]] bool ReadInt8(std::int8_t& out);
    [[nodiscard]] bool ReadUInt16(std::uint16_t& out);
    [[nodiscard]] bool ReadInt16(std::int16_t& out);
    [[nodiscard]] bool ReadUInt32(std::uint32_t& out);
    [[nodiscard]] bool ReadInt32(std::int32_t& out);
    [[nodiscard]] bool ReadUInt64(std::uint64_t& out);
    [[nodiscard]] bool ReadInt64(std::int64_t& out);
    [[nodiscard]] bool ReadFloat(float& out);
    [[nodiscard]] bool ReadDouble(double& out);
    // One byte that must be 0 (false) or 1 (true); any other value is an error.
    [[nodiscard]] bool ReadBool(bool& out);
    // A view of the next `count` bytes (valid while the underlying data lives).
    [[nodiscard]] bool ReadBytes(std::size_t count, std::span<const std::byte>& out);
    [[nodiscard]] bool Skip(std::size_t count);
    // Up to `maxCount` of the next bytes, without moving the position.
    [[nodiscard]] std::span<const std::byte> Peek(std::size_t maxCount) const;

    // A 7-bit-encoded non-negative 32-bit length: at most 5 bytes, the fifth using
    // only its low 3 bits, so never above 0x7FFFFFFF.
    [[nodiscard]] bool Read7BitLength(std::uint32_t& out);

    // A length-prefixed UTF-8 string. Fails for a prefix longer than 5 bytes, a length
    // larger than the bytes left, and text that is not well-formed UTF-8.
    [[nodiscard]] bool ReadString(std::string& out);

    // Records an error about the data at `offset` and returns false, so that parsers can
    // write `return reader.FailAt(start, "...")`.
    [[nodiscard]] bool FailAt(std::size_t offset, std::string what);
    [[nodiscard]] bool Fail(std::string what) { return FailAt(offset_, std::move(what)); }

    // The most recent failure (empty `what` before any failure).
    [[nodiscard]] const SerialError& Error() const { return error_; }

private:
    [[nodiscard]] bool Need(std::size_t count, std::string_view what);
    [[nodiscard]] std::uint64_t TakeLittleEndian(std::size_t count);

    std::span<const std::byte> data_;
    std::size_t offset_ = 0;
    std::string fileName_;
    SerialError error_;
};

}  // namespace engine
