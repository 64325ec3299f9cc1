#pragma once

// Record, member and primitive type codes of MS-NRBF, the published .NET binary
// object-graph format, and facts about them shared by the reader and the writer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::nrbf {

// The first byte of every record.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// The declared kind of a class member or array element (BinaryTypeEnumeration).
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Value types that are written as raw bytes (PrimitiveTypeEnumeration). Code 4 is unused
// by the format; Null (17) and String (18) only appear in method-call records and are not
// valid where this engine reads a primitive.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// BinaryArrayTypeEnumeration of the BinaryArray record.
enum class BinaryArrayType : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// The primitive type with this code, or empty for an unused or invalid code.
[[nodiscard]] std::optional<PrimitiveType> PrimitiveTypeFromCode(std::uint8_t code);

// Smallest number of bytes one value of the type takes (Char is 1 to 4 UTF-8 bytes,
// Decimal a length-prefixed string of at least 1 byte).
[[nodiscard]] std::size_t MinimumSize(PrimitiveType type);

// The type's name as the managed runtime spells it ("Int32", "Single", ...).
[[nodiscard]] std::string_view PrimitiveTypeName(PrimitiveType type);

}  // namespace engine::nrbf
