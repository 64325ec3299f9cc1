#pragma once

// Reads an MS-NRBF stream into the object-graph model (Value.h).
//
// The reader is strict and bounded. It accepts the header record (version 1.0), then
// BinaryLibrary, class records (ClassWithId, SystemClassWithMembers, ClassWithMembers,
// SystemClassWithMembersAndTypes, ClassWithMembersAndTypes), BinaryObjectString and
// arrays (ArraySinglePrimitive, ArraySingleString, ArraySingleObject, and BinaryArray of
// one dimension with lower bound 0) until MessageEnd. Member values may be inline
// records, MemberPrimitiveTyped, MemberReference (also forward) or ObjectNull; array
// elements may also be ObjectNullMultiple256 and ObjectNullMultiple runs.
//
// Each of these is an error with the byte offset where it was found and the file name
// from the options: an unknown or misplaced record type, a bad primitive or member type
// code, a count or length that the bytes left cannot hold or that the memory limit
// does not allow (checked before anything is allocated), a duplicate object id or
// library id, a reference to an id that the stream never defines, a value that does
// not fit its member's declared type, a reference cycle (an object containing itself),
// nesting deeper than the limit, malformed UTF-8, data that ends early and a missing
// MessageEnd. The reader never throws, never creates a C++ type named by the file and
// always terminates: its work is linear in the input and bounded by the limits.
//
// Bytes after MessageEnd are not looked at (stored files are rewritten in place without
// truncation, so an older, longer graph's tail may follow); Document::bytesConsumed says
// where the graph ended.

#include <cstddef>
#include <span>
#include <string>

#include "engine/serialization/SerialResult.h"
#include "engine/serialization/nrbf/Value.h"

namespace engine::nrbf {

struct ReadLimits {
    // Upper bound on the memory the model may take (approximate bytes: elements, members,
    // copied names and texts). Guards against small inputs that describe huge graphs.
    std::size_t maxModelBytes = 64u * 1024u * 1024u;
    // Longest chain of records or arrays nested in one another, inline or by reference.
    // Reading inline records and freeing the model recurse this deep, so keep it modest.
    std::size_t maxDepth = 256;
};

struct ReadOptions {
    // Only labels errors.
    std::string fileName;
    ReadLimits limits;
};

struct Document {
    Value root;
    // Bytes from the start of the input up to and including MessageEnd.
    std::size_t bytesConsumed = 0;
};

[[nodiscard]] SerialResult<Document> ReadGraph(std::span<const std::byte> bytes,
                                               const ReadOptions& options = {});

}  // namespace engine::nrbf
