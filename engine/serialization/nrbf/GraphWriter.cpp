/*
 * Writes an object graph as an MS-NRBF stream. Run checks for cycles, writes the header and the
 * root, then works through a queue of nodes: a node inside another is written as a reference and
 * put in the queue, so nothing recurses however deep the graph is. Objects, strings and libraries
 * draw their ids from one counter, and tables of what was written turn repeats into references.
 * The first record of a class carries full metadata, which later ones of the same shape point back
 * to.
 */
#include "engine/serialization/nrbf/GraphWriter.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/core/Utf8.h"
#include "engine/serialization/BinaryWriter.h"
#include "engine/serialization/nrbf/PrimitiveCodec.h"
#include "engine/serialization/nrbf/Shapes.h"

namespace engine::nrbf {

namespace {

// Goes into the header before the root is written, and `nextId_` starts from it, so that the root
// gets this same id.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::size_t kMaxNullRun256 = 255;

// The declared type of one member, as the class metadata states it.
struct MemberType {
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray only
    std::string className;                           // SystemClass and Class only
    std::string libraryName;                         // Class only
};

// The metadata written for a class: `first` is the record it was written with (alive
// for the whole write: the caller's graph holds it), whose class, library and member
// names later records must share to be written with ClassWithId.
struct ClassLayout {
    const ClassRecord* first = nullptr;
    std::int32_t id = 0;
    std::vector<MemberType> types;
};

// The type a record declares for a member, taken from the value it holds now. Null says nothing
// about its type, so it becomes Object, which takes any value in later records; a member that held
// a string the first time is declared String, and a later Int32 will not fit it.
MemberType TypeFor(const Value& value) {
    switch (value.GetKind()) {
        case Value::Kind::Primitive:
            return {BinaryType::Primitive, TypeOf(*value.AsPrimitive()), {}, {}};
        case Value::Kind::String:
            return {BinaryType::String, {}, {}, {}};
        case Value::Kind::Record: {
            const ClassRecord& record = *value.AsRecord();
            if (record.libraryName.empty()) {
                return {BinaryType::SystemClass, {}, record.className, {}};
            }
            return {BinaryType::Class, {}, record.className, record.libraryName};
        }
        case Value::Kind::PrimitiveArray:
            return {BinaryType::PrimitiveArray, value.AsPrimitiveArray()->elementType, {}, {}};
        case Value::Kind::StringArray:
            return {BinaryType::StringArray, {}, {}, {}};
        case Value::Kind::ObjectArray:
            return {BinaryType::ObjectArray, {}, {}, {}};
        case Value::Kind::Null:
            break;
    }
    return {};
}

// Whether `value` can be written into a slot declared as `type`.
bool Fits(const MemberType& type, const Value& value) {
    // A value in an Object slot is written with its own record type byte, so it needs no match.
    if (type.type == BinaryType::Object) {
        return true;
    }
    // A primitive slot holds bare bytes with no type byte in front, so the type must match exactly
    // and null cannot be expressed.
    if (type.type == BinaryType::Primitive) {
        return value.AsPrimitive() != nullptr && TypeOf(*value.AsPrimitive()) == type.primitive;
    }
    if (value.IsNull()) {
        return true;
    }
    const MemberType actual = TypeFor(value);
    return actual.type == type.type && actual.className == type.className &&
           actual.libraryName == type.libraryName &&
           (actual.type != BinaryType::PrimitiveArray || actual.primitive == type.primitive);
}

// The child values of a node that may themselves be nodes, one by one.
const Value* ChildAt(const Value& node, std::size_t index) {
    // Null means that the index is past the last child, or that the node is of a kind without
    // child values. A stored null still comes back as a pointer, to a null value.
    if (const ClassRecord* record = node.AsRecord()) {
        return index < record->members.size() ? &record->members[index].value : nullptr;
    }
    if (const ObjectArray* array = node.AsObjectArray()) {
        return index < array->elements.size() ? &array->elements[index] : nullptr;
    }
    return nullptr;
}

// Whether any child of `node` is itself a node (most stored values are flat records).
bool HasChildNodes(const Value& node) {
    for (std::size_t i = 0;; ++i) {
        const Value* child = ChildAt(node, i);
        if (child == nullptr) {
            return false;
        }
        if (child->NodeIdentity() != nullptr) {
            return true;
        }
    }
}

// Whether two members of a record share a name. Records are small, so a pairwise look
// costs less than building a set.
const Member* DuplicateMember(const ClassRecord& record) {
    // Compares each name with those before it, 6 comparisons for 4 members, and returns the later
    // of the two that match.
    const std::vector<Member>& members = record.members;
    for (std::size_t i = 1; i < members.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (members[i].name == members[j].name) {
                return &members[i];
            }
        }
    }
    return nullptr;
}

// Depth-first walk without recursion, so that deep graphs cannot exhaust the stack.
SerialStatus CheckAcyclic(const Value& root) {
    // A node without child nodes cannot be part of a cycle, so flat values skip the map below.
    if (root.NodeIdentity() == nullptr || !HasChildNodes(root)) {
        return {};
    }
    // A node missing from the map has not been met yet. OnPath nodes are the one being looked at
    // and its ancestors; Done nodes have had everything below them walked.
    enum class Mark { OnPath, Done };
    std::unordered_map<const void*, Mark> marks{{root.NodeIdentity(), Mark::OnPath}};
    struct Frame {
        const Value* node;
        std::size_t next;
    };
    std::vector<Frame> path{{&root, 0}};
    while (!path.empty()) {
        Frame& frame = path.back();
        // The position moves on before the child is examined, so the frame continues with the next
        // child when the walk returns to it. `frame` must not be used after the push_back below,
        // which may move the frames.
        const Value* child = ChildAt(*frame.node, frame.next++);
        if (child == nullptr) {
            marks[frame.node->NodeIdentity()] = Mark::Done;
            path.pop_back();
            continue;
        }
        const void* identity = child->NodeIdentity();
        if (identity == nullptr) {
            continue;
        }
        // Only a node on the current path closes a cycle. If A holds B and C, and both hold D,
        // then D is Done when C reaches it and the sharing is accepted.
        auto [mark, inserted] = marks.try_emplace(identity, Mark::OnPath);
        if (inserted) {
            path.push_back({child, 0});
        } else if (mark->second == Mark::OnPath) {
            return SerialError{"cannot write the graph: " + child->Describe() +
                               " contains itself (a reference cycle)"};
        }
    }
    return {};
}

// Names in a graph are nearly always ASCII, which is valid UTF-8 without decoding.
bool IsAscii(std::string_view text) {
    // The cast matters where char is signed: the byte 0xC3 would be negative there and pass as
    // less than 0x80.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Counts are stored as signed 32-bit integers: 2147483647 passes and 2147483648 fails. The callers
// check before they write the record, so that their casts to int32 keep the value.
SerialStatus CheckCount(std::size_t count, std::string_view what) {
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return SerialError{"cannot write " + std::string(what) + " of " + std::to_string(count) +
                           " entries: more than a 32-bit count holds"};
    }
    return {};
}

// A few bytes gathered on the stack and appended to a writer at once.
class ByteRun {
public:
    // Does not check the space left; a caller keeps its run within the array's 40 bytes. The
    // stream header takes 17.
    void Add(std::uint8_t value) { bytes_[size_++] = std::byte{value}; }
    void AddInt32(std::int32_t value) {
        // The lowest byte goes first: 258 becomes 02 01 00 00, and -1 becomes FF FF FF FF.
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            Add(static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF));
        }
    }
    void AddText(std::string_view text) {
        for (char c : text) {
            Add(static_cast<std::uint8_t>(c));
        }
    }
    [[nodiscard]] std::span<const std::byte> Bytes() const { return {bytes_.data(), size_}; }

    // The longest run is a boxed primitive's record with a class name of at most this
    // many bytes: 1 + 4 + 1 + 15 + 4 + 1 + 7 + 2 bytes.
    static constexpr std::size_t kMaxBoxedName = 15;

private:
    std::array<std::byte, 40> bytes_{};
    std::size_t size_ = 0;
};

// Holds the state of one write. The id tables, layouts and queue are never reset, so each graph
// needs a new instance.
class GraphWriter {
public:
    explicit GraphWriter(BinaryWriter& out) : out_(out) {}
    SerialStatus Run(const Value& root);

private:
    SerialStatus WriteRoot(const Value& root);
    SerialStatus WriteBoxedPrimitive(const PrimitiveValue& value, std::int32_t id);
    SerialStatus WriteNode(const Value& node, std::int32_t id);
    SerialStatus WriteRecord(const ClassRecord& record, std::int32_t id);
    SerialStatus WriteRecordMetadata(const ClassRecord& record, std::int32_t id,
                                     const std::vector<MemberType>& types);
    // `value` must fit `type`; WriteRecord makes sure of that by using types taken from the values
    // themselves or checked with Fits.
    SerialStatus WriteSlot(const MemberType& type, const Value& value);
    SerialStatus WritePrimitiveArray(const PrimitiveArray& array, std::int32_t id);
    SerialStatus WriteStringArray(const StringArray& array, std::int32_t id);
    SerialStatus WriteObjectArray(const ObjectArray& array, std::int32_t id);
    SerialStatus WriteStringValue(const std::string& text);
    void WriteNullRun(std::size_t count);
    SerialStatus WriteText(std::string_view text, std::string_view what);
    SerialResult<std::int32_t> LibraryId(const std::string& libraryName);
    SerialResult<std::int32_t> NewId();

    BinaryWriter& out_;
    std::int32_t nextId_ = kRootId;
    // Keyed by the node's identity, not its content: two equal but separate records are written
    // twice, a shared one once.
    std::unordered_map<const void*, std::int32_t> nodeIds_;
    // Keyed by content, so equal texts in different places share one id.
    std::unordered_map<std::string, std::int32_t> stringIds_;
    // The libraries written so far with their ids; a graph names one or two, so a linear
    // search beats hashing and allocates only for the name.
    std::vector<std::pair<std::string, std::int32_t>> libraryIds_;
    // The first layout written for each (class, library) pair; a graph has few classes.
    std::vector<ClassLayout> layouts_;
    // Nodes met but not yet written, in the order they were met; `nextPending_` is the
    // next to write.
    std::vector<std::pair<Value, std::int32_t>> pending_;
    // Entries before this index have been moved from and are not read again.
    std::size_t nextPending_ = 0;
};

SerialResult<std::int32_t> GraphWriter::NewId() {
    // The largest int32 is never given out, so the increment below cannot overflow.
    if (nextId_ == std::numeric_limits<std::int32_t>::max()) {
        return SerialError{"cannot write the graph: it has more objects than ids"};
    }
    return nextId_++;
}

SerialStatus GraphWriter::WriteText(std::string_view text, std::string_view what) {
    if (!IsAscii(text) && !IsValidUtf8(text)) {
        return SerialError{"cannot write " + std::string(what) + ": not UTF-8 text"};
    }
    if (!out_.WriteString(text)) {
        return SerialError{"cannot write " + std::string(what) + ": longer than 2^31 bytes"};
    }
    return {};
}

// Gives the id of a library, writing its BinaryLibrary record on the first call for that name.
// Call it only between records: a first call in the middle of one would put the library record
// inside it.
SerialResult<std::int32_t> GraphWriter::LibraryId(const std::string& libraryName) {
    if (auto found =
            std::find_if(libraryIds_.begin(), libraryIds_.end(),
                         [&libraryName](const auto& known) { return known.first == libraryName; });
        found != libraryIds_.end()) {
        return found->second;
    }
    auto id = NewId();
    if (!id) {
        return id;
    }
    out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    out_.WriteInt32(id.Value());
    if (auto written = WriteText(libraryName, "a library name"); !written) {
        return SerialError{std::string(written.Error().what) + " (library name '" + libraryName +
                           "')"};
    }
    libraryIds_.emplace_back(libraryName, id.Value());
    return id;
}

SerialStatus GraphWriter::Run(const Value& root) {
    // Runs first, so a graph with a cycle is refused before a single byte is written.
    if (auto acyclic = CheckAcyclic(root); !acyclic) {
        return acyclic.Error();
    }
    // One append for the fixed header: the writer grows once instead of byte by byte.
    ByteRun header;
    header.Add(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    header.AddInt32(kRootId);
    header.AddInt32(kHeaderId);
    header.AddInt32(1);  // major version
    header.AddInt32(0);  // minor version
    out_.WriteBytes(header.Bytes());
    if (auto written = WriteRoot(root); !written) {
        return written.Error();
    }
    // With a root R that holds A and B, and A holding C, the nodes are written as R, A, B, C, so a
    // reference may come before the object it names. The loop ends because a node is queued only
    // when it first gets an id.
    while (nextPending_ < pending_.size()) {
        // Writing a node may add to the list: take the entry out before it moves.
        auto [node, id] = std::move(pending_[nextPending_++]);
        if (auto written = WriteNode(node, id); !written) {
            return written.Error();
        }
    }
    out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::MessageEnd));
    return {};
}

SerialStatus GraphWriter::WriteRoot(const Value& root) {
    const std::int32_t id = nextId_++;
    switch (root.GetKind()) {
        case Value::Kind::Null:
            // A null has no object that the header's root id could name.
            return SerialError{"cannot write a graph whose root is null"};
        case Value::Kind::Primitive:
            return WriteBoxedPrimitive(*root.AsPrimitive(), id);
        case Value::Kind::String:
            stringIds_.emplace(*root.AsString(), id);
            out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
            out_.WriteInt32(id);
            return WriteText(*root.AsString(), "a string");
        default:
            // Only a child node can refer back to the root.
            if (HasChildNodes(root)) {
                nodeIds_.emplace(root.NodeIdentity(), id);
            }
            return WriteNode(root, id);
    }
}

// The bytes WriteRecord gives the box of BoxPrimitive (a system record with the one
// primitive member "m_value"), without building the box.
SerialStatus GraphWriter::WriteBoxedPrimitive(const PrimitiveValue& value, std::int32_t id) {
    const PrimitiveType type = TypeOf(value);
    const std::string_view typeName = PrimitiveTypeName(type);
    constexpr std::string_view kSystem = "System.";
    // Runs before anything is added to the fixed array. "System.DateTime" has exactly 15
    // characters and passes.
    if (kSystem.size() + typeName.size() > ByteRun::kMaxBoxedName) {
        return SerialError{"cannot write a boxed " + std::string(typeName) +
                           ": its name is too long"};
    }
    // For an Int32 this makes 1 + 4 + 1 + 12 + 4 + 1 + 7 + 2 = 32 bytes, followed by the 4 bytes
    // of the value.
    ByteRun box;
    box.Add(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
    box.AddInt32(id);
    // A primitive's name is short: its length prefix is one byte.
    box.Add(static_cast<std::uint8_t>(kSystem.size() + typeName.size()));
    box.AddText(kSystem);
    box.AddText(typeName);
    box.AddInt32(1);
    box.Add(static_cast<std::uint8_t>(kBoxedMember.size()));
    box.AddText(kBoxedMember);
    box.Add(static_cast<std::uint8_t>(BinaryType::Primitive));
    box.Add(static_cast<std::uint8_t>(type));
    out_.WriteBytes(box.Bytes());
    return WritePrimitive(out_, value);
}

SerialStatus GraphWriter::WriteNode(const Value& node, std::int32_t id) {
    if (const ClassRecord* record = node.AsRecord()) {
        return WriteRecord(*record, id);
    }
    if (const PrimitiveArray* array = node.AsPrimitiveArray()) {
        return WritePrimitiveArray(*array, id);
    }
    if (const StringArray* array = node.AsStringArray()) {
        return WriteStringArray(*array, id);
    }
    // The callers pass only nodes, so what is left must be an object array.
    return WriteObjectArray(*node.AsObjectArray(), id);
}

SerialStatus GraphWriter::WriteRecord(const ClassRecord& record, std::int32_t id) {
    // The record's name goes into the message only when the count is too large, so a
    // record that fits builds no text.
    if (auto counted = CheckCount(record.members.size(), "a record"); !counted) {
        return SerialError{"cannot write record " + record.className + " of " +
                           std::to_string(record.members.size()) +
                           " entries: more than a 32-bit count holds"};
    }
    if (const Member* twice = DuplicateMember(record)) {
        return SerialError{"cannot write record " + record.className + ": member '" + twice->name +
                           "' appears twice"};
    }
    auto known = std::find_if(layouts_.begin(), layouts_.end(), [&record](const ClassLayout& l) {
        return l.first->className == record.className && l.first->libraryName == record.libraryName;
    });
    // Reuse needs the same member names in the same order, and each value must fit the declared
    // type. After a first A{x: 1} with an Int32, A{x: 2} takes 13 bytes: 9 for the record type and
    // two ids, and 4 for the value. A{x: null} does not fit the Int32 and gets metadata of its
    // own.
    bool reuse = known != layouts_.end() && known->first->members.size() == record.members.size();
    for (std::size_t i = 0; reuse && i < record.members.size(); ++i) {
        reuse = known->first->members[i].name == record.members[i].name &&
                Fits(known->types[i], record.members[i].value);
    }
    std::vector<MemberType> ownTypes;
    const std::vector<MemberType>* types = &ownTypes;
    if (reuse) {
        out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::ClassWithId));
        out_.WriteInt32(id);
        out_.WriteInt32(known->id);
        // The pointer stays good during the member loop: writing slots never adds to `layouts_`.
        types = &known->types;
    } else {
        ownTypes.reserve(record.members.size());
        for (const Member& member : record.members) {
            ownTypes.push_back(TypeFor(member.value));
        }
        if (auto written = WriteRecordMetadata(record, id, ownTypes); !written) {
            return written;
        }
        // Just the first layout of a class is kept, so after a record with differing types later
        // ones are still compared with the first. `ownTypes` is moved away here, which is why
        // `types` must then point at the stored copy.
        if (known == layouts_.end()) {
            layouts_.push_back(ClassLayout{&record, id, std::move(ownTypes)});
            types = &layouts_.back().types;
        }
    }
    for (std::size_t i = 0; i < record.members.size(); ++i) {
        if (auto written = WriteSlot((*types)[i], record.members[i].value); !written) {
            return SerialError{"cannot write member '" + record.members[i].name + "' of record " +
                               record.className + ": " + written.Error().what};
        }
    }
    return {};
}

SerialStatus GraphWriter::WriteRecordMetadata(const ClassRecord& record, std::int32_t id,
                                              const std::vector<MemberType>& types) {
    // Libraries must be defined before the record that names them, the record's own first.
    std::int32_t ownLibrary = 0;
    if (!record.libraryName.empty()) {
        auto library = LibraryId(record.libraryName);
        if (!library) {
            return library.Error();
        }
        ownLibrary = library.Value();
    }
    // Every member's library is defined here, ahead of the record's first byte; the lookup further
    // down then finds the id without writing.
    for (const MemberType& type : types) {
        if (type.type == BinaryType::Class) {
            if (auto library = LibraryId(type.libraryName); !library) {
                return library.Error();
            }
        }
    }
    const bool system = record.libraryName.empty();
    out_.WriteUInt8(static_cast<std::uint8_t>(system ? RecordType::SystemClassWithMembersAndTypes
                                                     : RecordType::ClassWithMembersAndTypes));
    out_.WriteInt32(id);
    if (auto written = WriteText(record.className, "a class name"); !written) {
        return written;
    }
    out_.WriteInt32(static_cast<std::int32_t>(record.members.size()));
    for (const Member& member : record.members) {
        if (auto written = WriteText(member.name, "a member name"); !written) {
            return written;
        }
    }
    // First comes one type byte for each member, then, in the same order, the extra details of the
    // types that have them. Members of Int32, String and Single array give 0, 1, 7 and then 8, 11.
    for (const MemberType& type : types) {
        out_.WriteUInt8(static_cast<std::uint8_t>(type.type));
    }
    for (const MemberType& type : types) {
        if (type.type == BinaryType::Primitive || type.type == BinaryType::PrimitiveArray) {
            out_.WriteUInt8(static_cast<std::uint8_t>(type.primitive));
        } else if (type.type == BinaryType::SystemClass || type.type == BinaryType::Class) {
            if (auto written = WriteText(type.className, "a class name"); !written) {
                return written;
            }
            if (type.type == BinaryType::Class) {
                // WriteRecordMetadata defined every member's library above.
                auto library = LibraryId(type.libraryName);
                out_.WriteInt32(library ? library.Value() : 0);
            }
        }
    }
    if (!system) {
        out_.WriteInt32(ownLibrary);
    }
    return {};
}

SerialStatus GraphWriter::WriteSlot(const MemberType& type, const Value& value) {
    if (type.type == BinaryType::Primitive) {
        return WritePrimitive(out_, *value.AsPrimitive());
    }
    switch (value.GetKind()) {
        case Value::Kind::Null:
            out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::ObjectNull));
            return {};
        case Value::Kind::Primitive:
            // In an untyped slot the primitive brings its own type code: an Int32 takes 6 bytes
            // here, against 4 in a typed slot.
            out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
            out_.WriteUInt8(static_cast<std::uint8_t>(TypeOf(*value.AsPrimitive())));
            return WritePrimitive(out_, *value.AsPrimitive());
        case Value::Kind::String:
            return WriteStringValue(*value.AsString());
        default:
            break;
    }
    // The 0 is only a placeholder until NewId has given the real id. A node met before is just
    // referred to again, which keeps shared nodes shared and written once.
    auto [known, inserted] = nodeIds_.try_emplace(value.NodeIdentity(), 0);
    if (inserted) {
        auto id = NewId();
        if (!id) {
            return id.Error();
        }
        known->second = id.Value();
        pending_.emplace_back(value, id.Value());
    }
    out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::MemberReference));
    out_.WriteInt32(known->second);
    return {};
}

// The first use of a text writes it in place with an id; later ones refer to that id in 5 bytes.
// "abc" takes 9 bytes the first time: 1 for the record type, 4 for the id, 1 for the length and 3
// for the text.
SerialStatus GraphWriter::WriteStringValue(const std::string& text) {
    if (auto known = stringIds_.find(text); known != stringIds_.end()) {
        out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::MemberReference));
        out_.WriteInt32(known->second);
        return {};
    }
    auto id = NewId();
    if (!id) {
        return id.Error();
    }
    stringIds_.emplace(text, id.Value());
    out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
    out_.WriteInt32(id.Value());
    return WriteText(text, "a string");
}

// `count` must be at least 1 and fit an int32; the array writers call this only for nulls they
// have counted, after checking the size of the array. A single null takes 1 byte, 2 to 255 take 2
// bytes and 256 or more take 5.
void GraphWriter::WriteNullRun(std::size_t count) {
    if (count == 1) {
        out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::ObjectNull));
    } else if (count <= kMaxNullRun256) {
        out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
        out_.WriteUInt8(static_cast<std::uint8_t>(count));
    } else {
        out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
        out_.WriteInt32(static_cast<std::int32_t>(count));
    }
}

SerialStatus GraphWriter::WritePrimitiveArray(const PrimitiveArray& array, std::int32_t id) {
    if (auto counted = CheckCount(array.elements.size(), "an array"); !counted) {
        return counted;
    }
    out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
    out_.WriteInt32(id);
    out_.WriteInt32(static_cast<std::int32_t>(array.elements.size()));
    out_.WriteUInt8(static_cast<std::uint8_t>(array.elementType));
    for (const PrimitiveValue& element : array.elements) {
        // Elements are written as bare bytes under the one type in the array's header, so an
        // element of another type would be read wrongly.
        if (TypeOf(element) != array.elementType) {
            return SerialError{
                "cannot write a " + std::string(PrimitiveTypeName(array.elementType)) +
                " array holding a " + std::string(PrimitiveTypeName(TypeOf(element)))};
        }
        if (auto written = WritePrimitive(out_, element); !written) {
            return written;
        }
    }
    return {};
}

SerialStatus GraphWriter::WriteStringArray(const StringArray& array, std::int32_t id) {
    if (auto counted = CheckCount(array.elements.size(), "an array"); !counted) {
        return counted;
    }
    out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::ArraySingleString));
    out_.WriteInt32(id);
    out_.WriteInt32(static_cast<std::int32_t>(array.elements.size()));
    // Nulls are only counted until a text or the end is reached. The elements null, null, "a",
    // null become a run of 2, the string and a single null.
    std::size_t nulls = 0;
    for (const std::optional<std::string>& element : array.elements) {
        if (!element.has_value()) {
            ++nulls;
            continue;
        }
        if (nulls > 0) {
            WriteNullRun(std::exchange(nulls, 0));
        }
        if (auto written = WriteStringValue(*element); !written) {
            return written;
        }
    }
    if (nulls > 0) {
        WriteNullRun(nulls);
    }
    return {};
}

SerialStatus GraphWriter::WriteObjectArray(const ObjectArray& array, std::int32_t id) {
    if (auto counted = CheckCount(array.elements.size(), "an array"); !counted) {
        return counted;
    }
    out_.WriteUInt8(static_cast<std::uint8_t>(RecordType::ArraySingleObject));
    out_.WriteInt32(id);
    out_.WriteInt32(static_cast<std::int32_t>(array.elements.size()));
    // The array record declares no element type, so the default slot type Object is used and each
    // element carries its own record type.
    const MemberType anything{};
    std::size_t nulls = 0;
    for (const Value& element : array.elements) {
        if (element.IsNull()) {
            ++nulls;
            continue;
        }
        if (nulls > 0) {
            WriteNullRun(std::exchange(nulls, 0));
        }
        if (auto written = WriteSlot(anything, element); !written) {
            return written;
        }
    }
    if (nulls > 0) {
        WriteNullRun(nulls);
    }
    return {};
}

}  // namespace

// Uses a writer of its own, which is dropped on failure, so the caller gets a whole graph or an
// error.
SerialResult<std::vector<std::byte>> WriteGraph(const Value& root) {
    BinaryWriter out;
    if (auto written = GraphWriter(out).Run(root); !written) {
        return written.Error();
    }
    return out.TakeBytes();
}

// Writes into the caller's writer. When the write fails after the cycle check, the bytes written
// up to then stay in `out`.
SerialStatus WriteGraph(const Value& root, BinaryWriter& out) {
    return GraphWriter(out).Run(root);
}

}  // namespace engine::nrbf
