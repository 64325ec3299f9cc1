#pragma once

// Writes an object graph of the model (Value.h) as an MS-NRBF stream.
//
// Layout, in order: the SerializedStreamHeader (root id 1, header id -1, version 1.0);
// the root object; then every record or array the root refers to, breadth first in
// the order the references were written; then MessageEnd.
//
// - Ids come from one counter starting at 1 (the root) and are handed out in the order
//   the writer first meets an object, string or library, so the same graph always gives
//   the same bytes. A node reached twice (a shared record or array) is written once.
// - A record's first occurrence of its (class, library) pair is written with
//   ClassWithMembersAndTypes (SystemClassWithMembersAndTypes for an empty library name),
//   its member types taken from the values: Primitive with its type code, String,
//   SystemClass/Class (with class name and library id) for records, PrimitiveArray,
//   StringArray, ObjectArray, and Object for null members. Later records of the pair
//   with the same member names and values that fit those types are written with
//   ClassWithId; the others carry their own metadata again.
// - BinaryLibrary records come right before the first record that names the library.
// - Primitive members are written inline (MemberPrimitiveUnTyped); a primitive in an
//   Object-typed slot as MemberPrimitiveTyped. Strings are BinaryObjectString records,
//   each distinct text once; a repeated text becomes a MemberReference to the first.
// - Records and arrays inside members and object-array elements are MemberReferences;
//   the referenced objects follow later (breadth first).
// - Arrays are ArraySinglePrimitive, ArraySingleString or ArraySingleObject; runs of null
//   elements are ObjectNull (1), ObjectNullMultiple256 (2 to 255) or ObjectNullMultiple.
// - A primitive root is boxed as the runtime does: a system record named "System." +
//   the type name (e.g. "System.Single") with the one member "m_value".
//
// Fails, writing nothing, for a null root, a cycle, duplicate member names in a record,
// a primitive array element of another type than the array's, text that is not UTF-8,
// and a Char outside the basic multilingual plane.

#include <cstddef>
#include <vector>

#include "engine/serialization/BinaryWriter.h"
#include "engine/serialization/SerialResult.h"
#include "engine/serialization/nrbf/Value.h"

namespace engine::nrbf {

[[nodiscard]] SerialResult<std::vector<std::byte>> WriteGraph(const Value& root);
// The same stream, appended to `out` (so a caller that frames it saves a copy). On a
// failure `out` holds part of a stream and is to be discarded.
[[nodiscard]] SerialStatus WriteGraph(const Value& root, BinaryWriter& out);

}  // namespace engine::nrbf
