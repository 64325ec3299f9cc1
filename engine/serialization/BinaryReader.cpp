/*
 * Reads little-endian numbers, raw views and strings from a byte span by moving a single offset
 * forward. Fixed-size reads first call Need, which checks the bytes left, and then consume them.
 * Length and string parsing look ahead and keep the new offset only once the value is accepted.
 * Failures all end in FailAt, which stores the error that callers fetch after a false result.
 */
#include "engine/serialization/BinaryReader.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "engine/core/Utf8.h"

namespace engine {

BinaryReader::BinaryReader(std::span<const std::byte> data, std::string fileName)
    : data_(data), fileName_(std::move(fileName)) {}

// A later successful read does not clear the stored error, so it says something about the latest
// call only when that call returned false.
bool BinaryReader::FailAt(std::size_t offset, std::string what) {
    error_.what = std::move(what);
    error_.offset = offset;
    error_.file = fileName_;
    return false;
}

bool BinaryReader::Need(std::size_t count, std::string_view what) {
    // Comparing with the bytes left, rather than adding `count` to the offset, cannot overflow
    // however large `count` is.
    if (count <= Remaining()) {
        return true;
    }
    return Fail("expected " + std::string(what) + " (" + std::to_string(count) +
                " bytes), found the end of the data with " + std::to_string(Remaining()) +
                " bytes left");
}

// Does no bounds check: callers must have passed Need with the same count, and `count` must not
// exceed 8. The bytes 34 12 (hex) give 0x1234.
std::uint64_t BinaryReader::TakeLittleEndian(std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Widened before the shift because the eighth byte moves up by 56 bits, more than an int
        // can hold.
        value |= static_cast<std::uint64_t>(data_[offset_ + i]) << (8 * i);
    }
    offset_ += count;
    return value;
}

bool BinaryReader::ReadUInt8(std::uint8_t& out) {
    if (!Need(1, "a byte")) {
        return false;
    }
    out = static_cast<std::uint8_t>(TakeLittleEndian(1));
    return true;
}

bool BinaryReader::ReadInt8(std::int8_t& out) {
    if (!Need(1, "a signed byte")) {
        return false;
    }
    // The cast keeps the bit pattern, so the byte 0xFF becomes -1; the wider signed reads work the
    // same way.
    out = static_cast<std::int8_t>(TakeLittleEndian(1));
    return true;
}

bool BinaryReader::ReadUInt16(std::uint16_t& out) {
    if (!Need(2, "a 16-bit integer")) {
        return false;
    }
    out = static_cast<std::uint16_t>(TakeLittleEndian(2));
    return true;
}

bool BinaryReader::ReadInt16(std::int16_t& out) {
    if (!Need(2, "a 16-bit integer")) {
        return false;
    }
    out = static_cast<std::int16_t>(TakeLittleEndian(2));
    return true;
}

bool BinaryReader::ReadUInt32(std::uint32_t& out) {
    if (!Need(4, "a 32-bit integer")) {
        return false;
    }
    out = static_cast<std::uint32_t>(TakeLittleEndian(4));
    return true;
}

bool BinaryReader::ReadInt32(std::int32_t& out) {
    if (!Need(4, "a 32-bit integer")) {
        return false;
    }
    out = static_cast<std::int32_t>(TakeLittleEndian(4));
    return true;
}

bool BinaryReader::ReadUInt64(std::uint64_t& out) {
    if (!Need(8, "a 64-bit integer")) {
        return false;
    }
    out = TakeLittleEndian(8);
    return true;
}

bool BinaryReader::ReadInt64(std::int64_t& out) {
    if (!Need(8, "a 64-bit integer")) {
        return false;
    }
    out = static_cast<std::int64_t>(TakeLittleEndian(8));
    return true;
}

bool BinaryReader::ReadFloat(float& out) {
    if (!Need(4, "a 32-bit float")) {
        return false;
    }
    // bit_cast needs source and target of equal size, hence the narrowing to 32 bits first.
    out = std::bit_cast<float>(static_cast<std::uint32_t>(TakeLittleEndian(4)));
    return true;
}

bool BinaryReader::ReadDouble(double& out) {
    if (!Need(8, "a 64-bit float")) {
        return false;
    }
    out = std::bit_cast<double>(TakeLittleEndian(8));
    return true;
}

bool BinaryReader::ReadBool(bool& out) {
    if (!Need(1, "a boolean byte")) {
        return false;
    }
    // Examined in place rather than consumed, so a bad value leaves the offset on the byte that
    // the error reports.
    const auto value = static_cast<std::uint8_t>(data_[offset_]);
    if (value > 1) {
        return Fail("expected a boolean byte 0 or 1, found " + std::to_string(value));
    }
    ++offset_;
    out = value == 1;
    return true;
}

bool BinaryReader::ReadBytes(std::size_t count, std::span<const std::byte>& out) {
    if (!Need(count, "raw bytes")) {
        return false;
    }
    // Nothing is copied. A count of zero succeeds with an empty view, even at the end of the data.
    out = data_.subspan(offset_, count);
    offset_ += count;
    return true;
}

bool BinaryReader::Skip(std::size_t count) {
    if (!Need(count, "bytes to skip")) {
        return false;
    }
    offset_ += count;
    return true;
}

std::span<const std::byte> BinaryReader::Peek(std::size_t maxCount) const {
    // Clamped to what is left, so a short or empty view is a normal answer here and records no
    // error.
    return data_.subspan(offset_, std::min(maxCount, Remaining()));
}

// Builds the value from 7-bit groups, lowest first: the bytes AC 02 (hex) give 0x2C + (2 << 7) =
// 300.
bool BinaryReader::Read7BitLength(std::uint32_t& out) {
    std::uint32_t value = 0;
    // `i` runs ahead while `offset_` stays on the first byte, so each failure below reports the
    // start of the prefix. The loop has no bound of its own, but the fifth byte either fails or
    // ends it.
    for (std::size_t i = 0;; ++i) {
        if (offset_ + i >= data_.size()) {
            return Fail("expected a 7-bit-encoded length, found the end of the data");
        }
        const auto byte = static_cast<std::uint8_t>(data_[offset_ + i]);
        const bool last = i == kMax7BitBytes - 1;
        if (last && (byte & 0x80) != 0) {
            return Fail("expected a 7-bit-encoded length of at most 5 bytes");
        }
        // The fifth byte is shifted by 28, so its three low bits land in bits 28 to 30 and a
        // higher one would reach the sign bit or beyond.
        if (last && byte > 0x07) {
            return Fail("expected a 7-bit-encoded length below 2^31");
        }
        value |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) {
            offset_ += i + 1;
            out = value;
            return true;
        }
    }
}

bool BinaryReader::ReadString(std::string& out) {
    const std::size_t start = offset_;
    std::uint32_t length = 0;
    if (!Read7BitLength(length)) {
        return false;
    }
    if (length > Remaining()) {
        // Taken before the offset goes back, since afterwards the prefix bytes would count as left
        // too.
        const std::size_t left = Remaining();
        offset_ = start;
        return FailAt(start, "expected a string of " + std::to_string(length) +
                                 " bytes, found only " + std::to_string(left) + " bytes left");
    }
    const auto* begin = reinterpret_cast<const char*>(data_.data() + offset_);
    std::string_view text(begin, length);
    if (!IsValidUtf8(text)) {
        offset_ = start;
        return FailAt(start, "expected a UTF-8 string, found malformed UTF-8");
    }
    // Assigned only after the length and the encoding have passed, so a failure leaves the
    // caller's string as it was.
    out.assign(text);
    offset_ += length;
    return true;
}

}  // namespace engine
