/*
 * Tests whether a value may fill a slot of a declared type, and puts the same rule into words.
 * Both switches run over the same binary types and have to change together: whatever SlotAccepts
 * lets through for a type, DescribeSlot must name.
 */
#include "engine/serialization/nrbf/ParsedGraph.h"

namespace engine::nrbf::detail {

bool SlotAccepts(const SlotType& slot, const Value& value) {
    switch (slot.type) {
        // The one typed slot that refuses null. Types match exactly with no widening, so an Int16
        // value does not fit an Int32 slot. The null test must stay first because TypeOf needs the
        // dereferenced value.
        case BinaryType::Primitive:
            return value.AsPrimitive() != nullptr && TypeOf(*value.AsPrimitive()) == slot.primitive;
        case BinaryType::Object:
            return true;
        case BinaryType::String:
            return value.IsNull() || value.AsString() != nullptr;
        // SlotType carries no class name, so a record of a different class passes here too.
        case BinaryType::SystemClass:
        case BinaryType::Class:
            // A class-typed member may also hold an array of a class type.
            return value.IsNull() || value.NodeIdentity() != nullptr;
        case BinaryType::ObjectArray:
            return value.IsNull() || value.AsObjectArray() != nullptr;
        case BinaryType::StringArray:
            return value.IsNull() || value.AsStringArray() != nullptr;
        // Null is let through before elementType is read.
        case BinaryType::PrimitiveArray:
            return value.IsNull() || (value.AsPrimitiveArray() != nullptr &&
                                      value.AsPrimitiveArray()->elementType == slot.primitive);
    }
    // Reached only when the type holds a number outside the enumerators; such a slot accepts
    // nothing.
    return false;
}

std::string DescribeSlot(const SlotType& slot) {
    switch (slot.type) {
        case BinaryType::Primitive:
            return "a " + std::string(PrimitiveTypeName(slot.primitive));
        case BinaryType::Object:
            return "any value";
        case BinaryType::String:
            return "a string or null";
        case BinaryType::SystemClass:
        case BinaryType::Class:
            return "a record, an array or null";
        case BinaryType::ObjectArray:
            return "an object array or null";
        case BinaryType::StringArray:
            return "a string array or null";
        case BinaryType::PrimitiveArray:
            return "a " + std::string(PrimitiveTypeName(slot.primitive)) + " array or null";
    }
    return "a value";
}

}  // namespace engine::nrbf::detail
