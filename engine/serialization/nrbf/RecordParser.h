#pragma once

// Internal to the MS-NRBF reader: reads the records from the header to MessageEnd into
// a ParsedGraph, leaving MemberReferences unresolved. Every failure is recorded in the
// BinaryReader with its byte offset.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/nrbf/GraphReader.h"
#include "engine/serialization/nrbf/ParsedGraph.h"

namespace engine::nrbf::detail {

// "ClassWithId (1)", "unknown record type 99", ... for messages.
[[nodiscard]] std::string RecordName(std::uint8_t code);
// Whether the record type starts an object: a class record, a string or an array.
[[nodiscard]] bool IsObjectRecord(std::uint8_t code);

class RecordParser {
public:
    RecordParser(BinaryReader& in, const ReadLimits& limits, ModelBudget& budget,
                 ParsedGraph& graph);

    // Reads everything up to and including MessageEnd. On failure the reader holds the error.
    [[nodiscard]] bool Run();

private:
    struct ClassMetadata {
        std::string className;
        std::string libraryName;
        std::vector<std::string> memberNames;
        std::vector<SlotType> types;
    };

    // One record in a value position: a value, a reference or a run of nulls.
    struct Element {
        enum class Kind { Value, Reference, Nulls };
        Kind kind = Kind::Nulls;
        Value value;
        std::int32_t targetId = 0;
        std::size_t nulls = 0;
        std::size_t offset = 0;
    };

    [[nodiscard]] bool ReadHeader();
    [[nodiscard]] bool ReadLibrary();
    [[nodiscard]] bool ReadObject(RecordType type, std::size_t start, std::int32_t parentId,
                                  Value& out);
    [[nodiscard]] bool ReadClassRecord(RecordType type, std::size_t start, Value& out);
    [[nodiscard]] bool ReadClassInfo(ClassMetadata& meta, std::int32_t& id, std::size_t& idOffset);
    [[nodiscard]] bool ReadMemberTypes(ClassMetadata& meta);
    [[nodiscard]] bool ReadPrimitiveTypeCode(PrimitiveType& out);
    [[nodiscard]] bool ReadBinaryTypeCode(BinaryType& out);
    [[nodiscard]] bool ReadSlotTypeInfo(BinaryType type, SlotType& slot);
    [[nodiscard]] bool ReadLibraryReference(std::string& libraryName);
    [[nodiscard]] bool ReadMembers(const ClassMetadata& meta, std::int32_t id, Value& out);
    [[nodiscard]] bool ReadString(std::size_t start, Value& out);
    [[nodiscard]] bool ReadArraySingle(RecordType type, std::size_t start, Value& out);
    [[nodiscard]] bool ReadBinaryArrayShape(std::int32_t& length, std::size_t& lengthOffset);
    [[nodiscard]] bool ReadBinaryArray(std::size_t start, Value& out);
    // The elements of an array of `element` values, whose length was read at `lengthOffset`.
    [[nodiscard]] bool ReadElements(std::int32_t id, std::size_t lengthOffset, std::int32_t length,
                                    const SlotType& element, Value& out);
    [[nodiscard]] bool ReadPrimitiveElements(std::size_t lengthOffset, std::int32_t length,
                                             PrimitiveType type, Value& out);
    // The elements of an object or string array (`Array`): null runs become empty
    // elements, references are recorded against `referenceSlot` and hold an empty element
    // until resolved, and `take(element, elements)` checks and appends any other value
    // (false: the read failed).
    template <class Array, class Take>
    [[nodiscard]] bool ReadNullableElements(std::int32_t id, std::size_t lengthOffset,
                                            std::int32_t length, const SlotType& referenceSlot,
                                            Take take, Value& out);
    [[nodiscard]] bool ReadObjectElements(std::int32_t id, std::size_t start, std::int32_t length,
                                          const SlotType& elementType, Value& out);
    [[nodiscard]] bool ReadStringElements(std::int32_t id, std::size_t start, std::int32_t length,
                                          Value& out);
    [[nodiscard]] bool ReadElement(bool allowNullRuns, std::int32_t parentId, Element& out);
    [[nodiscard]] bool CheckNullRun(const Element& run, std::size_t left);
    [[nodiscard]] bool ReadNullRun(RecordType type, std::size_t start, Element& out);
    [[nodiscard]] bool ReadArrayLength(std::int32_t& length);
    [[nodiscard]] bool ReadObjectId(std::int32_t& id, std::size_t& idOffset);
    [[nodiscard]] bool Register(std::int32_t id, std::size_t idOffset, std::size_t start,
                                const Value& value);
    [[nodiscard]] bool CheckSlot(const SlotType& slot, const Value& value, std::size_t offset);
    [[nodiscard]] bool Charge(std::size_t bytes);

    BinaryReader& in_;
    const ReadLimits& limits_;
    ModelBudget& budget_;
    ParsedGraph& graph_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassMetadata>> metadata_;
    std::size_t depth_ = 0;
};

}  // namespace engine::nrbf::detail
