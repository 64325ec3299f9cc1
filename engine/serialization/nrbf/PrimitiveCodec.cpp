/*
 * Converts single primitive values between stream bytes and PrimitiveValue. The bytes carry no
 * type code: ReadPrimitive is told the type and hands over to the matching ReadAs, while
 * WritePrimitive takes it from the alternative the variant holds. The branches in ReadAs and
 * WritePrimitive mirror each other, so a change to one type's encoding has to be made in both or
 * written values no longer read back. Read failures are reported through the BinaryReader, write
 * failures as a SerialError.
 */
#include "engine/serialization/nrbf/PrimitiveCodec.h"

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Utf8.h"

namespace engine::nrbf {

namespace {

// The last code point that fits in one UTF-16 unit, applied when reading and when writing.
// U+1F600, for example, is refused in both directions.
constexpr char32_t kLargestChar = 0xFFFF;
// One byte more than an accepted Char can take, so a four-byte character is decoded whole and then
// refused by its code point.
constexpr std::size_t kLongestUtf8 = 4;

// A Char has no length prefix, so its size is known only after decoding. The bytes are therefore
// peeked first, and then just the decoded length is skipped: for C3 A9 (U+00E9) that is 2 bytes,
// leaving the other peeked bytes for the next value.
bool ReadChar(BinaryReader& in, Char& out) {
    const std::span<const std::byte> bytes = in.Peek(kLongestUtf8);
    // The view uses the span's own size rather than kLongestUtf8, so a Char near the end of the
    // input can be decoded from fewer than four bytes.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    char32_t codePoint = 0;
    std::size_t length = 0;
    // Both tests run before the Skip, so a refused character is not consumed. The range test
    // relies on DecodeUtf8 having succeeded and set codePoint.
    if (!DecodeUtf8(text, codePoint, length) || codePoint > kLargestChar) {
        return in.Fail("expected a Char as one UTF-8 character of up to 3 bytes");
    }
    if (!in.Skip(length)) {
        return false;
    }
    out.codePoint = codePoint;
    return true;
}

// Reads into a local and assigns it only on success, so after a failure the caller's value is
// unchanged. The reader call is chosen at compile time from T.
template <class T>
bool ReadAs(BinaryReader& in, PrimitiveValue& out) {
    T value{};
    bool ok = false;
    if constexpr (std::is_same_v<T, bool>) {
        ok = in.ReadBool(value);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        ok = in.ReadUInt8(value);
    } else if constexpr (std::is_same_v<T, Char>) {
        ok = ReadChar(in, value);
    } else if constexpr (std::is_same_v<T, Decimal>) {
        // A Decimal travels as a string and is kept as text, which avoids rounding; whether the
        // text is a number is not checked here.
        ok = in.ReadString(value.text);
    } else if constexpr (std::is_same_v<T, double>) {
        ok = in.ReadDouble(value);
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        ok = in.ReadInt16(value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        ok = in.ReadInt32(value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        ok = in.ReadInt64(value);
    } else if constexpr (std::is_same_v<T, std::int8_t>) {
        ok = in.ReadInt8(value);
    } else if constexpr (std::is_same_v<T, float>) {
        ok = in.ReadFloat(value);
    } else if constexpr (std::is_same_v<T, TimeSpan>) {
        ok = in.ReadInt64(value.ticks);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        // All 64 bits are kept together in raw and written back the same way, so nothing is lost
        // in a round trip.
        ok = in.ReadUInt64(value.raw);
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        ok = in.ReadUInt16(value);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        ok = in.ReadUInt32(value);
    } else {
        // Makes a T without a branch of its own a compile error instead of letting it be read as a
        // UInt64.
        static_assert(std::is_same_v<T, std::uint64_t>);
        ok = in.ReadUInt64(value);
    }
    if (ok) {
        // Naming the alternative keeps the stored type exactly T, with no overload resolution
        // among the many integer types. TypeOf and WritePrimitive depend on that type.
        out = PrimitiveValue(std::in_place_type<T>, std::move(value));
    }
    return ok;
}

}  // namespace

// The switch has no default, so a code outside the cases falls through to the Fail at the end,
// with nothing read and the output value unchanged.
bool ReadPrimitive(BinaryReader& in, PrimitiveType type, PrimitiveValue& out) {
    switch (type) {
        case PrimitiveType::Boolean:
            return ReadAs<bool>(in, out);
        case PrimitiveType::Byte:
            return ReadAs<std::uint8_t>(in, out);
        case PrimitiveType::Char:
            return ReadAs<Char>(in, out);
        case PrimitiveType::Decimal:
            return ReadAs<Decimal>(in, out);
        case PrimitiveType::Double:
            return ReadAs<double>(in, out);
        case PrimitiveType::Int16:
            return ReadAs<std::int16_t>(in, out);
        case PrimitiveType::Int32:
            return ReadAs<std::int32_t>(in, out);
        case PrimitiveType::Int64:
            return ReadAs<std::int64_t>(in, out);
        case PrimitiveType::SByte:
            return ReadAs<std::int8_t>(in, out);
        case PrimitiveType::Single:
            return ReadAs<float>(in, out);
        case PrimitiveType::TimeSpan:
            return ReadAs<TimeSpan>(in, out);
        case PrimitiveType::DateTime:
            return ReadAs<DateTime>(in, out);
        case PrimitiveType::UInt16:
            return ReadAs<std::uint16_t>(in, out);
        case PrimitiveType::UInt32:
            return ReadAs<std::uint32_t>(in, out);
        case PrimitiveType::UInt64:
            return ReadAs<std::uint64_t>(in, out);
    }
    return in.Fail("expected a primitive type code");
}

// Writes the value alone, so a reader must learn its type from elsewhere, such as member metadata
// or a type code written beforehand.
SerialStatus WritePrimitive(BinaryWriter& out, const PrimitiveValue& value) {
    return std::visit(
        [&out](const auto& v) -> SerialStatus {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                out.WriteBool(v);
            } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                out.WriteUInt8(v);
            } else if constexpr (std::is_same_v<T, Char>) {
                std::string text;
                // The range test comes first, so AppendUtf8 is only asked for code points up to
                // 0xFFFF. A failure returns before any byte of this Char is written.
                if (v.codePoint > kLargestChar || !AppendUtf8(v.codePoint, text)) {
                    return SerialError{"cannot write Char U+" + std::to_string(v.codePoint) +
                                       ": not a character of the basic multilingual plane"};
                }
                // Raw bytes without a length, as ReadChar expects: U+20AC goes out as the three
                // bytes E2 82 AC.
                out.WriteBytes(std::as_bytes(std::span(text.data(), text.size())));
            } else if constexpr (std::is_same_v<T, Decimal>) {
                // Text that is not UTF-8 stops at the left test, before WriteString is called.
                // WriteString can also fail by itself, and that gives the same error.
                if (!IsValidUtf8(v.text) || !out.WriteString(v.text)) {
                    return SerialError{"cannot write Decimal: its text is not a UTF-8 string"};
                }
            } else if constexpr (std::is_same_v<T, double>) {
                out.WriteDouble(v);
            } else if constexpr (std::is_same_v<T, std::int16_t>) {
                out.WriteInt16(v);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                out.WriteInt32(v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                out.WriteInt64(v);
            } else if constexpr (std::is_same_v<T, std::int8_t>) {
                out.WriteInt8(v);
            } else if constexpr (std::is_same_v<T, float>) {
                out.WriteFloat(v);
            } else if constexpr (std::is_same_v<T, TimeSpan>) {
                out.WriteInt64(v.ticks);
            } else if constexpr (std::is_same_v<T, DateTime>) {
                out.WriteUInt64(v.raw);
            } else if constexpr (std::is_same_v<T, std::uint16_t>) {
                out.WriteUInt16(v);
            } else if constexpr (std::is_same_v<T, std::uint32_t>) {
                out.WriteUInt32(v);
            } else {
                // Counterpart of the assertion in ReadAs: a new alternative in PrimitiveValue does
                // not compile until it has a branch here.
                static_assert(std::is_same_v<T, std::uint64_t>);
                out.WriteUInt64(v);
            }
            return {};
        },
        value);
}

}  // namespace engine::nrbf
