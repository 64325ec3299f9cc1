/*
 * Drives the reading of a binary object graph: it checks the header, then consumes records up to
 * the end marker and files each object by its id in the graph it was given. A class record brings
 * its layout along or points to an earlier record that did, and its members are then read in
 * layout order, nested objects by recursion. The library and layout tables fill as records arrive,
 * so a record can use what came before it but not what follows. The tables are not cleared, so an
 * instance fits a single run.
 */
#include "engine/serialization/nrbf/RecordParser.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "engine/serialization/nrbf/PrimitiveCodec.h"

namespace engine::nrbf::detail {

namespace {

// ReadHeader accepts exactly this version; a higher minor number is refused too.
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;

}  // namespace

// The code is the index into the table, so the order of the names must match the record numbering:
// 9 gives "MemberReference (9)". Codes past the end of the table fall through to the checks below
// it.
std::string RecordName(std::uint8_t code) {
    static constexpr std::string_view kNames[] = {"SerializedStreamHeader",
                                                  "ClassWithId",
                                                  "SystemClassWithMembers",
                                                  "ClassWithMembers",
                                                  "SystemClassWithMembersAndTypes",
                                                  "ClassWithMembersAndTypes",
                                                  "BinaryObjectString",
                                                  "BinaryArray",
                                                  "MemberPrimitiveTyped",
                                                  "MemberReference",
                                                  "ObjectNull",
                                                  "MessageEnd",
                                                  "BinaryLibrary",
                                                  "ObjectNullMultiple256",
                                                  "ObjectNullMultiple",
                                                  "ArraySinglePrimitive",
                                                  "ArraySingleObject",
                                                  "ArraySingleString"};
    if (code < std::size(kNames)) {
        return std::string(kNames[code]) + " (" + std::to_string(code) + ")";
    }
    if (code == static_cast<std::uint8_t>(RecordType::MethodCall) ||
        code == static_cast<std::uint8_t>(RecordType::MethodReturn)) {
        return "method call record (" + std::to_string(code) + ")";
    }
    return "unknown record type " + std::to_string(code);
}

// Guards ReadObject, whose default branch reads any remaining type as a class record. A code added
// here needs its own branch there unless it has the layout of a class record.
bool IsObjectRecord(std::uint8_t code) {
    switch (static_cast<RecordType>(code)) {
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return true;
        default:
            return false;
    }
}

// The four arguments are held by reference and must outlive the parser.
RecordParser::RecordParser(BinaryReader& in, const ReadLimits& limits, ModelBudget& budget,
                           ParsedGraph& graph)
    : in_(in), limits_(limits), budget_(budget), graph_(graph) {}

// Turns a refusal by the budget into a reader error at the current position. ReadNullableElements
// asks the budget directly instead, because its error belongs at the array length.
bool RecordParser::Charge(std::size_t bytes) {
    if (budget_.Charge(bytes)) {
        return true;
    }
    return in_.Fail("the object graph would need more than the limit of " +
                    std::to_string(budget_.Limit()) + " bytes of memory");
}

// Handles the top level, where just libraries and objects may stand. Nulls, references and typed
// primitives are refused, as there is no member or element for them to fill.
bool RecordParser::Run() {
    if (!ReadHeader()) {
        return false;
    }
    for (;;) {
        const std::size_t start = in_.Offset();
        if (in_.AtEnd()) {
            return in_.Fail("expected a record or MessageEnd, found the end of the data");
        }
        std::uint8_t code = 0;
        if (!in_.ReadUInt8(code)) {
            return false;
        }
        if (code == static_cast<std::uint8_t>(RecordType::MessageEnd)) {
            // Taken after the type byte was read, so the position lies just past MessageEnd;
            // whatever follows is left unread.
            graph_.bytesConsumed = in_.Offset();
            return true;
        }
        if (code == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
            if (!ReadLibrary()) {
                return false;
            }
            continue;
        }
        if (!IsObjectRecord(code)) {
            return in_.FailAt(start,
                              "expected an object record or MessageEnd, found " + RecordName(code));
        }
        // Register has already filed the object in the graph, so the returned value is not needed.
        // Parent id 0 means top level and cannot clash with an object, since ReadObjectId refuses
        // 0.
        Value ignored;
        if (!ReadObject(static_cast<RecordType>(code), start, 0, ignored)) {
            return false;
        }
    }
}

// The fields are the type byte, root id, header id, major and minor version. The reader must stand
// at offset 0, where a wrong type byte is reported; the version then starts at 1 + 4 + 4 = 9.
bool RecordParser::ReadHeader() {
    std::uint8_t code = 0;
    if (!in_.ReadUInt8(code)) {
        return false;
    }
    if (code != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
        return in_.FailAt(
            0, "expected the SerializedStreamHeader record (0), found " + RecordName(code));
    }
    // The root id is stored with its position and not looked up, because no object has been read
    // yet.
    graph_.rootIdOffset = in_.Offset();
    std::int32_t headerId = 0;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    // The header id is read to step over it and is not checked.
    if (!in_.ReadInt32(graph_.rootId) || !in_.ReadInt32(headerId)) {
        return false;
    }
    const std::size_t versionOffset = in_.Offset();
    if (!in_.ReadInt32(major) || !in_.ReadInt32(minor)) {
        return false;
    }
    if (major != kMajorVersion || minor != kMinorVersion) {
        return in_.FailAt(versionOffset, "expected format version 1.0, found " +
                                             std::to_string(major) + "." + std::to_string(minor));
    }
    return true;
}

// Expects the type byte to be consumed. Run and ReadElement both call it, so libraries defined
// between objects and inside them share one table.
bool RecordParser::ReadLibrary() {
    const std::size_t idOffset = in_.Offset();
    std::int32_t id = 0;
    std::string name;
    if (!in_.ReadInt32(id) || !in_.ReadString(name) || !Charge(name.size())) {
        return false;
    }
    // emplace keeps an existing entry and reports false, so a repeated id fails even when the name
    // is the same.
    if (!libraries_.emplace(id, std::move(name)).second) {
        return in_.FailAt(idOffset, "library id " + std::to_string(id) + " is defined twice");
    }
    return true;
}

// Serves for an object's own id and for the target of a reference. Negative ids are accepted. Zero
// is refused, which keeps it free to mean "no parent" in ReadObject.
bool RecordParser::ReadObjectId(std::int32_t& id, std::size_t& idOffset) {
    idOffset = in_.Offset();
    if (!in_.ReadInt32(id)) {
        return false;
    }
    if (id == 0) {
        return in_.FailAt(idOffset, "expected a non-zero object id, found 0");
    }
    return true;
}

// Called once the contents are read, so the order lists nested objects before their container: an
// array 1 holding a string 2 gives 2, 1.
bool RecordParser::Register(std::int32_t id, std::size_t idOffset, std::size_t start,
                            const Value& value) {
    // A duplicate id fails before the order is touched, so an id appears there at most once.
    if (!graph_.objects.emplace(id, ParsedObject{value, start}).second) {
        return in_.FailAt(idOffset, "object id " + std::to_string(id) + " is defined twice");
    }
    graph_.order.push_back(id);
    return true;
}

// Reads one object whose type byte, at `start`, is already consumed. The caller must have passed
// the code through IsObjectRecord.
bool RecordParser::ReadObject(RecordType type, std::size_t start, std::int32_t parentId,
                              Value& out) {
    // A string contains no further records, so it neither counts towards the depth nor gets a
    // Nesting entry.
    if (type == RecordType::BinaryObjectString) {
        return ReadString(start, out);
    }
    // Bounds the recursion from here through the member or array readers to ReadElement and back,
    // and with it the call stack. With maxDepth 2, records entered at depth_ 0 and 1 are read and
    // one nested inside the second is refused.
    if (depth_ >= limits_.maxDepth) {
        return in_.FailAt(
            start, "expected records nested at most " + std::to_string(limits_.maxDepth) + " deep");
    }
    ++depth_;
    bool ok = false;
    switch (type) {
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            ok = ReadArraySingle(type, start, out);
            break;
        case RecordType::BinaryArray:
            ok = ReadBinaryArray(start, out);
            break;
        default:
            ok = ReadClassRecord(type, start, out);
            break;
    }
    // Reached on failure as well, because the branches above set `ok` and do not return.
    --depth_;
    // A record registers itself after everything nested in it, so the last id in the order is its
    // own.
    if (ok && parentId != 0) {
        graph_.nestings.push_back(Nesting{parentId, graph_.order.back(), start});
    }
    return ok;
}

bool RecordParser::ReadString(std::size_t start, Value& out) {
    std::int32_t id = 0;
    std::size_t idOffset = 0;
    std::string text;
    // Counted twice: the id table keeps a copy beside the value placed in the graph.
    if (!ReadObjectId(id, idOffset) || !in_.ReadString(text) || !Charge(2 * text.size())) {
        return false;
    }
    out = Value::FromString(std::move(text));
    return Register(id, idOffset, start, out);
}

// The class layout gets its own copy of the name, which is why the same library is charged again
// for each class record that refers to it.
bool RecordParser::ReadLibraryReference(std::string& libraryName) {
    const std::size_t offset = in_.Offset();
    std::int32_t libraryId = 0;
    if (!in_.ReadInt32(libraryId)) {
        return false;
    }
    auto found = libraries_.find(libraryId);
    if (found == libraries_.end()) {
        return in_.FailAt(offset, "expected the id of an earlier BinaryLibrary record, found " +
                                      std::to_string(libraryId));
    }
    libraryName = found->second;
    return Charge(libraryName.size());
}

// Reads the part common to class records that bring their own layout: id, class name, member count
// and member names. Member types, where present, are left to ReadMemberTypes.
bool RecordParser::ReadClassInfo(ClassMetadata& meta, std::int32_t& id, std::size_t& idOffset) {
    if (!ReadObjectId(id, idOffset) || !in_.ReadString(meta.className) ||
        !Charge(meta.className.size())) {
        return false;
    }
    const std::size_t countOffset = in_.Offset();
    std::int32_t count = 0;
    if (!in_.ReadInt32(count)) {
        return false;
    }
    // Every member name takes at least its one-byte length prefix.
    if (count < 0 || static_cast<std::size_t>(count) > in_.Remaining()) {
        return in_.FailAt(countOffset, "expected a member count that the " +
                                           std::to_string(in_.Remaining()) +
                                           " bytes left can hold, found " + std::to_string(count));
    }
    // Charged before the two vectors are sized, so a count beyond the budget ends in a read error
    // and not in a large allocation.
    if (!Charge(static_cast<std::size_t>(count) * (sizeof(std::string) + sizeof(SlotType)))) {
        return false;
    }
    meta.memberNames.resize(static_cast<std::size_t>(count));
    // The views point into the strings of meta.memberNames, so that vector must not be resized
    // while the set is in use, and a name may be inserted only once it has been read in full.
    std::set<std::string_view> seen;
    for (std::string& name : meta.memberNames) {
        const std::size_t nameOffset = in_.Offset();
        if (!in_.ReadString(name) || !Charge(name.size())) {
            return false;
        }
        if (!seen.insert(name).second) {
            return in_.FailAt(
                nameOffset, "member name '" + name + "' appears twice in class " + meta.className);
        }
    }
    // One slot per name at the same index, which ReadMembers relies on. Records without type
    // information keep these defaults.
    meta.types.assign(meta.memberNames.size(), SlotType{});
    return true;
}

bool RecordParser::ReadPrimitiveTypeCode(PrimitiveType& out) {
    const std::size_t offset = in_.Offset();
    std::uint8_t code = 0;
    if (!in_.ReadUInt8(code)) {
        return false;
    }
    const auto primitive = PrimitiveTypeFromCode(code);
    if (!primitive) {
        return in_.FailAt(offset, "expected a primitive type code, found " + std::to_string(code));
    }
    out = *primitive;
    return true;
}

bool RecordParser::ReadBinaryTypeCode(BinaryType& out) {
    const std::size_t offset = in_.Offset();
    std::uint8_t code = 0;
    if (!in_.ReadUInt8(code)) {
        return false;
    }
    // PrimitiveArray has the highest code, so a single comparison covers the range before the
    // cast.
    if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
        return in_.FailAt(offset,
                          "expected a member type code 0 to 7, found " + std::to_string(code));
    }
    out = static_cast<BinaryType>(code);
    return true;
}

// The type decides what follows: one code byte for a primitive or primitive array, a name for a
// system class, a name and a library id for other classes, nothing for the rest. Reading too much
// or too little would misplace everything after it.
bool RecordParser::ReadSlotTypeInfo(BinaryType type, SlotType& slot) {
    slot.type = type;
    if (type == BinaryType::Primitive || type == BinaryType::PrimitiveArray) {
        return ReadPrimitiveTypeCode(slot.primitive);
    }
    if (type == BinaryType::SystemClass || type == BinaryType::Class) {
        // The class identity is not needed to build the model; only its bytes are checked.
        std::string className;
        std::int32_t libraryId = 0;
        // The library id is read for Class alone and is not looked up in the library table.
        return in_.ReadString(className) &&
               (type == BinaryType::SystemClass || in_.ReadInt32(libraryId));
    }
    return true;
}

// Two passes, because the type codes of all members come first and their details follow in the
// same order. For a Primitive, a String and a Class member that is three code bytes, then a
// primitive code, nothing for the string, and a name with a library id.
bool RecordParser::ReadMemberTypes(ClassMetadata& meta) {
    std::vector<BinaryType> kinds(meta.types.size());
    for (BinaryType& kind : kinds) {
        if (!ReadBinaryTypeCode(kind)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (!ReadSlotTypeInfo(kinds[i], meta.types[i])) {
            return false;
        }
    }
    return true;
}

bool RecordParser::ReadClassRecord(RecordType type, std::size_t start, Value& out) {
    std::int32_t id = 0;
    std::size_t idOffset = 0;
    std::shared_ptr<const ClassMetadata> meta;
    if (type == RecordType::ClassWithId) {
        if (!ReadObjectId(id, idOffset)) {
            return false;
        }
        const std::size_t metaOffset = in_.Offset();
        std::int32_t metadataId = 0;
        if (!in_.ReadInt32(metadataId)) {
            return false;
        }
        // The table holds the ids of records that brought their own layout. A ClassWithId record
        // adds no entry, so its id cannot be used here.
        auto found = metadata_.find(metadataId);
        if (found == metadata_.end()) {
            return in_.FailAt(metaOffset, "expected the id of an earlier class record, found " +
                                              std::to_string(metadataId));
        }
        meta = found->second;
    } else {
        auto fresh = std::make_shared<ClassMetadata>();
        if (!ReadClassInfo(*fresh, id, idOffset)) {
            return false;
        }
        const bool typed = type == RecordType::SystemClassWithMembersAndTypes ||
                           type == RecordType::ClassWithMembersAndTypes;
        if (typed && !ReadMemberTypes(*fresh)) {
            return false;
        }
        const bool hasLibrary =
            type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes;
        // The library id comes after the member types in the data, so this cannot move ahead of
        // ReadMemberTypes.
        if (hasLibrary && !ReadLibraryReference(fresh->libraryName)) {
            return false;
        }
        meta = fresh;
        // Stored before the members are read, so a nested record can reuse the layout of the
        // object around it: a list node 1 may hold a ClassWithId node 2 with metadata id 1. The
        // local `meta` keeps the layout alive even if a nested record with the same id replaces
        // the entry; Register then rejects the duplicate.
        metadata_[id] = meta;
    }
    return ReadMembers(*meta, id, out) && Register(id, idOffset, start, out);
}

// Builds one instance from a layout that may be shared by many, so `meta` is not modified. `id` is
// the id of this instance and becomes the parent of objects nested in its members.
bool RecordParser::ReadMembers(const ClassMetadata& meta, std::int32_t id, Value& out) {
    const std::size_t count = meta.memberNames.size();
    // Every member value takes at least one byte.
    if (count > in_.Remaining()) {
        return in_.Fail("expected " + std::to_string(count) + " member values of class " +
                        meta.className + ", found only " + std::to_string(in_.Remaining()) +
                        " bytes left");
    }
    std::size_t nameBytes = 0;
    for (const std::string& name : meta.memberNames) {
        nameBytes += name.size();
    }
    // Each instance copies the member names, so they are charged per record. A ClassWithId record
    // takes few bytes itself but can repeat a long list of names.
    if (!Charge(sizeof(ClassRecord) + count * sizeof(Member) + nameBytes)) {
        return false;
    }
    auto record = MakeRecord(meta.className, meta.libraryName);
    record->members.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        record->members[i].name = meta.memberNames[i];
        const SlotType& slot = meta.types[i];
        // A primitive slot holds the bare value without a record type byte; ReadElement would take
        // its first byte for a record code.
        if (slot.type == BinaryType::Primitive) {
            PrimitiveValue primitive;
            if (!ReadPrimitive(in_, slot.primitive, primitive)) {
                return false;
            }
            record->members[i].value = Value::FromPrimitive(std::move(primitive));
            continue;
        }
        Element element;
        if (!ReadElement(false, id, element)) {
            return false;
        }
        // A null needs no branch: the member keeps its default value. A reference also leaves it
        // empty and queues the index `i` with the slot, so the target can be placed and checked
        // later.
        if (element.kind == Element::Kind::Reference) {
            graph_.references.push_back(
                PendingReference{record, i, id, element.targetId, element.offset, slot});
        } else if (element.kind == Element::Kind::Value) {
            if (!CheckSlot(slot, element.value, element.offset)) {
                return false;
            }
            record->members[i].value = std::move(element.value);
        }
    }
    out = Value::FromRecord(std::move(record));
    return true;
}

}  // namespace engine::nrbf::detail
