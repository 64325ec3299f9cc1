/*
 * Reads whatever can stand in a value position and builds the arrays that hold such values. An
 * array record goes through its id, length and element type to either a reader for packed
 * primitives or a shared loop that takes one record at a time. A nested object leads back into
 * ReadObject, so these methods and the class reader recurse into each other. References are queued
 * in the shared graph with their owner and index, not followed, and an array is registered after
 * its elements. A false return means the reader holds the error and parsing must stop.
 */
#include <algorithm>
#include <utility>

#include "engine/serialization/nrbf/PrimitiveCodec.h"
#include "engine/serialization/nrbf/RecordParser.h"

// The parts of RecordParser that read value positions: member values, array elements
// and the arrays themselves.

namespace engine::nrbf::detail {

// Tests a value that was read inline against its declared slot. References skip this test, since
// their target may not have been read yet; the slot travels with the PendingReference instead.
// `offset` is the start of the value's record, because the reader has already moved past it.
bool RecordParser::CheckSlot(const SlotType& slot, const Value& value, std::size_t offset) {
    if (SlotAccepts(slot, value)) {
        return true;
    }
    return in_.FailAt(offset, "expected " + DescribeSlot(slot) + ", found " + value.Describe());
}

// Reads records until one yields a value, a reference or nulls. The result is not compared with
// any declared type; that is left to the caller. `parentId` is the id of the enclosing object and
// is handed on to ReadObject, which records the nesting.
bool RecordParser::ReadElement(bool allowNullRuns, std::int32_t parentId, Element& out) {
    for (;;) {
        // Taken again on each pass, so that after a library record the offset points at the value
        // and not at the library.
        out.offset = in_.Offset();
        if (in_.AtEnd()) {
            return in_.Fail("expected a value record, found the end of the data");
        }
        std::uint8_t code = 0;
        if (!in_.ReadUInt8(code)) {
            return false;
        }
        const auto type = static_cast<RecordType>(code);
        switch (type) {
            case RecordType::BinaryLibrary:
                // A library may be defined right before the inline record that first uses it.
                if (!ReadLibrary()) {
                    return false;
                }
                continue;
            case RecordType::ObjectNull:
                // A single null is a run of one, which lets the array loop treat both forms alike.
                out.kind = Element::Kind::Nulls;
                out.nulls = 1;
                return true;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple:
                // A member is one position, so a run that may cover several is refused there.
                if (!allowNullRuns) {
                    return in_.FailAt(out.offset, "expected a member value, found " +
                                                      RecordName(code) + " outside an array");
                }
                return ReadNullRun(type, out.offset, out);
            case RecordType::MemberReference: {
                out.kind = Element::Kind::Reference;
                std::size_t idOffset = 0;
                // The target id is stored unchecked apart from being non-zero: it may belong to an
                // object that comes later in the data.
                return ReadObjectId(out.targetId, idOffset);
            }
            case RecordType::MemberPrimitiveTyped: {
                PrimitiveType primitiveType = PrimitiveType::Int32;
                PrimitiveValue primitive;
                // The type code comes before the value and decides how the value is read, so these
                // two calls must stay in this order.
                if (!ReadPrimitiveTypeCode(primitiveType) ||
                    !ReadPrimitive(in_, primitiveType, primitive)) {
                    return false;
                }
                out.kind = Element::Kind::Value;
                out.value = Value::FromPrimitive(std::move(primitive));
                return true;
            }
            default:
                // ReadObject reads any type it does not single out as a class record, so a
                // MessageEnd, a second header or an unknown code has to be stopped here.
                if (!IsObjectRecord(code)) {
                    return in_.FailAt(out.offset,
                                      "expected a value record, found " + RecordName(code));
                }
                out.kind = Element::Kind::Value;
                return ReadObject(type, out.offset, parentId, out.value);
        }
    }
}

// Reads the count of a run whose type byte, at `start`, is already consumed, so the count lies at
// start + 1. The short form stores it in one byte, up to 255, and the long form in four.
bool RecordParser::ReadNullRun(RecordType type, std::size_t start, Element& out) {
    out.kind = Element::Kind::Nulls;
    if (type == RecordType::ObjectNullMultiple256) {
        std::uint8_t count = 0;
        if (!in_.ReadUInt8(count)) {
            return false;
        }
        out.nulls = count;
    } else {
        std::int32_t count = 0;
        if (!in_.ReadInt32(count)) {
            return false;
        }
        // Tested while still signed, because -1 cast to std::size_t would turn into a huge count.
        if (count < 0) {
            return in_.FailAt(
                start + 1, "expected a null count of at least 1, found " + std::to_string(count));
        }
        out.nulls = static_cast<std::size_t>(count);
    }
    if (out.nulls == 0) {
        return in_.FailAt(start + 1, "expected a null count of at least 1, found 0");
    }
    return true;
}

// `left` is the number of elements still to be filled. With a length of 5 and 3 elements present,
// a run of 2 passes and a run of 3 fails. Call it before growing the array, or the array would
// exceed its declared length.
bool RecordParser::CheckNullRun(const Element& run, std::size_t left) {
    if (run.nulls <= left) {
        return true;
    }
    return in_.FailAt(run.offset, "expected at most " + std::to_string(left) +
                                      " more elements, found a run of " +
                                      std::to_string(run.nulls) + " nulls");
}

// On success the length is 0 or more, which the element readers rely on when they cast it to
// std::size_t. Zero is valid and gives an empty array.
bool RecordParser::ReadArrayLength(std::int32_t& length) {
    const std::size_t offset = in_.Offset();
    if (!in_.ReadInt32(length)) {
        return false;
    }
    if (length < 0) {
        return in_.FailAt(offset,
                          "expected an array length of 0 or more, found " + std::to_string(length));
    }
    return true;
}

// The primitive form carries an extra byte for the element type, the string form implies it, and
// the object form keeps the default SlotType. For a record at offset 100 the id takes bytes 101 to
// 104, so errors about the length point at 105.
bool RecordParser::ReadArraySingle(RecordType type, std::size_t start, Value& out) {
    std::int32_t id = 0;
    std::size_t idOffset = 0;
    std::int32_t length = 0;
    if (!ReadObjectId(id, idOffset) || !ReadArrayLength(length)) {
        return false;
    }
    SlotType element;
    if (type == RecordType::ArraySinglePrimitive) {
        element.type = BinaryType::Primitive;
        if (!ReadPrimitiveTypeCode(element.primitive)) {
            return false;
        }
    } else if (type == RecordType::ArraySingleString) {
        element.type = BinaryType::String;
    }
    // The length follows the record type and the object id.
    return ReadElements(id, start + 5, length, element, out) && Register(id, idOffset, start, out);
}

// Reads shape, rank, length and, for the two offset shapes, a lower bound. The bound is present
// for those shapes alone, so a wrongly classified shape would shift all later reads by four bytes.
bool RecordParser::ReadBinaryArrayShape(std::int32_t& length, std::size_t& lengthOffset) {
    const std::size_t shapeOffset = in_.Offset();
    std::uint8_t shape = 0;
    std::int32_t rank = 0;
    if (!in_.ReadUInt8(shape) || !in_.ReadInt32(rank)) {
        return false;
    }
    const auto arrayType = static_cast<BinaryArrayType>(shape);
    const bool offsetBounds =
        arrayType == BinaryArrayType::SingleOffset || arrayType == BinaryArrayType::JaggedOffset;
    if (arrayType != BinaryArrayType::Single && arrayType != BinaryArrayType::Jagged &&
        !offsetBounds) {
        return in_.FailAt(shapeOffset, "expected a one-dimensional array, found array type " +
                                           std::to_string(shape));
    }
    // With a rank of 1 exactly one length and at most one lower bound follow, which the reads
    // below depend on.
    if (rank != 1) {
        return in_.FailAt(shapeOffset + 1,
                          "expected an array of rank 1, found rank " + std::to_string(rank));
    }
    lengthOffset = in_.Offset();
    if (!ReadArrayLength(length)) {
        return false;
    }
    if (!offsetBounds) {
        return true;
    }
    const std::size_t boundOffset = in_.Offset();
    std::int32_t lowerBound = 0;
    if (!in_.ReadInt32(lowerBound)) {
        return false;
    }
    // The bound is not passed on to the caller, so any value but 0 would be lost without notice.
    if (lowerBound != 0) {
        return in_.FailAt(
            boundOffset, "expected an array lower bound of 0, found " + std::to_string(lowerBound));
    }
    return true;
}

// The element type comes in two steps, a type code and then details whose size depends on that
// code, so the order of the calls in the condition is the order of the bytes.
bool RecordParser::ReadBinaryArray(std::size_t start, Value& out) {
    std::int32_t id = 0;
    std::size_t idOffset = 0;
    std::int32_t length = 0;
    std::size_t lengthOffset = 0;
    BinaryType elementKind = BinaryType::Object;
    SlotType element;
    if (!ReadObjectId(id, idOffset) || !ReadBinaryArrayShape(length, lengthOffset) ||
        !ReadBinaryTypeCode(elementKind) || !ReadSlotTypeInfo(elementKind, element)) {
        return false;
    }
    return ReadElements(id, lengthOffset, length, element, out) &&
           Register(id, idOffset, start, out);
}

// Primitives and strings get array types of their own. Other element types, arrays of arrays
// included, become an ObjectArray.
bool RecordParser::ReadElements(std::int32_t id, std::size_t lengthOffset, std::int32_t length,
                                const SlotType& element, Value& out) {
    if (element.type == BinaryType::Primitive) {
        return ReadPrimitiveElements(lengthOffset, length, element.primitive, out);
    }
    if (element.type == BinaryType::String) {
        return ReadStringElements(id, lengthOffset, length, out);
    }
    return ReadObjectElements(id, lengthOffset, length, element, out);
}

// Primitive elements lie back to back without record type bytes, so nulls, references and nested
// objects cannot occur and no parent id is needed.
bool RecordParser::ReadPrimitiveElements(std::size_t lengthOffset, std::int32_t length,
                                         PrimitiveType type, Value& out) {
    const auto count = static_cast<std::size_t>(length);
    // Dividing avoids the overflow that multiplying a large count could cause. With 10 bytes left
    // and a minimum size of 4, 10 / 4 gives 2, so a count of 3 is refused before anything is
    // allocated.
    if (count > in_.Remaining() / MinimumSize(type)) {
        return in_.FailAt(lengthOffset, "expected an array length that the " +
                                            std::to_string(in_.Remaining()) +
                                            " bytes left can hold, found " + std::to_string(count));
    }
    if (!Charge(sizeof(PrimitiveArray) + count * sizeof(PrimitiveValue))) {
        return false;
    }
    auto array = std::make_shared<PrimitiveArray>();
    array->elementType = type;
    array->elements.resize(count);
    for (PrimitiveValue& element : array->elements) {
        if (!ReadPrimitive(in_, type, element)) {
            return false;
        }
    }
    out = Value::FromArray(std::move(array));
    return true;
}

template <class Array, class Take>
bool RecordParser::ReadNullableElements(std::int32_t id, std::size_t lengthOffset,
                                        std::int32_t length, const SlotType& referenceSlot,
                                        Take take, Value& out) {
    using Stored = typename decltype(Array::elements)::value_type;
    const auto count = static_cast<std::size_t>(length);
    // Null runs let few bytes stand for many elements, so the memory limit bounds the
    // length here rather than the bytes left.
    if (!budget_.Charge(sizeof(Array) + count * sizeof(Stored))) {
        return in_.FailAt(lengthOffset, "expected an array length within the memory limit of " +
                                            std::to_string(budget_.Limit()) + " bytes, found " +
                                            std::to_string(count));
    }
    auto array = std::make_shared<Array>();
    // Capped by the bytes left, so a long declared length does not reserve its full size up front;
    // the vector grows if null runs need more.
    array->elements.reserve(std::min(count, in_.Remaining()));
    // Counts elements, not records: one null run can advance the loop by many.
    while (array->elements.size() < count) {
        Element element;
        if (!ReadElement(true, id, element)) {
            return false;
        }
        if (element.kind == Element::Kind::Nulls) {
            if (!CheckNullRun(element, count - array->elements.size())) {
                return false;
            }
            array->elements.resize(array->elements.size() + element.nulls);
        } else if (element.kind == Element::Kind::Reference) {
            // The current size is the index that the placeholder appended below will get, so the
            // reference is queued first. With 3 elements present it is queued for index 3.
            graph_.references.push_back(PendingReference{array, array->elements.size(), id,
                                                         element.targetId, element.offset,
                                                         referenceSlot});
            array->elements.emplace_back();
        } else if (!take(element, array->elements)) {
            return false;
        }
    }
    out = Value::FromArray(std::move(array));
    return true;
}

bool RecordParser::ReadObjectElements(std::int32_t id, std::size_t lengthOffset,
                                      std::int32_t length, const SlotType& elementType,
                                      Value& out) {
    return ReadNullableElements<ObjectArray>(
        id, lengthOffset, length, elementType,
        [&](Element& element, std::vector<Value>& elements) {
            // Checked before the move below, since both the test and its message need the value
            // intact.
            if (!CheckSlot(elementType, element.value, element.offset)) {
                return false;
            }
            elements.push_back(std::move(element.value));
            return true;
        },
        out);
}

bool RecordParser::ReadStringElements(std::int32_t id, std::size_t lengthOffset,
                                      std::int32_t length, Value& out) {
    const SlotType stringSlot{BinaryType::String, PrimitiveType::Int32};
    return ReadNullableElements<StringArray>(
        id, lengthOffset, length, stringSlot,
        [&](Element& element, std::vector<std::optional<std::string>>& elements) {
            // ReadElement lets through any inline value, so a class record or a typed primitive
            // can arrive here and must be refused.
            const std::string* text = element.value.AsString();
            if (text == nullptr) {
                return in_.FailAt(element.offset,
                                  "expected a string element, found " + element.value.Describe());
            }
            // The text is copied into the array, in addition to the copies ReadString has charged
            // for.
            if (!Charge(text->size())) {
                return false;
            }
            elements.emplace_back(*text);
            return true;
        },
        out);
}

}  // namespace engine::nrbf::detail
