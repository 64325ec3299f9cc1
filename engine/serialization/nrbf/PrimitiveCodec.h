#pragma once

// The raw byte form of primitive values (MemberPrimitiveUnTyped, primitive array
// elements): little-endian integers and IEEE floats, Boolean as one byte 0 or 1, Char as
// the UTF-8 bytes of one character of the basic multilingual plane, Decimal as a
// length-prefixed string, TimeSpan and DateTime as 64-bit integers.

#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "engine/serialization/SerialResult.h"
#include "engine/serialization/nrbf/Value.h"

namespace engine::nrbf {

// Reads one value of `type`; on failure the reader holds the error.
[[nodiscard]] bool ReadPrimitive(BinaryReader& in, PrimitiveType type, PrimitiveValue& out);

// Fails for a Char outside the basic multilingual plane or a surrogate, and for Decimal
// text that is not UTF-8.
[[nodiscard]] SerialStatus WritePrimitive(BinaryWriter& out, const PrimitiveValue& value);

}  // namespace engine::nrbf
