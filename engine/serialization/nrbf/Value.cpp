/*
 * Implements a tagged value whose variant index doubles as its kind, together with deep comparison
 * of the graphs such values form. Factories put a payload at a fixed index and accessors read the
 * same index, so the variant, the Kind enum and these numbers have to change together. Records and
 * arrays are held by shared pointer, and NodeIdentity exposes their addresses so that a comparison
 * can recognise pairs of nodes it has already met. Scalars and strings live inside the value
 * itself.
 */
#include "engine/serialization/nrbf/Value.h"

#include <algorithm>
#include <array>
#include <bit>
#include <set>
#include <utility>

namespace engine::nrbf {

namespace {

// Indexed by the variant's index, so the order must be that of the PrimitiveValue alternatives: a
// float is alternative 9, and entry 9 is Single. The array size follows the variant, but a wrong
// order would still compile.
constexpr std::array<PrimitiveType, std::variant_size_v<PrimitiveValue>> kTypeByIndex = {
    PrimitiveType::Boolean, PrimitiveType::Byte,   PrimitiveType::Char,     PrimitiveType::Decimal,
    PrimitiveType::Double,  PrimitiveType::Int16,  PrimitiveType::Int32,    PrimitiveType::Int64,
    PrimitiveType::SByte,   PrimitiveType::Single, PrimitiveType::TimeSpan, PrimitiveType::DateTime,
    PrimitiveType::UInt16,  PrimitiveType::UInt32, PrimitiveType::UInt64,
};

// Floats compare by their bits: a stored NaN equals itself and -0 differs from 0.
bool SamePrimitive(const PrimitiveValue& lhs, const PrimitiveValue& rhs) {
    // If only one side is a float, get_if gives nullptr for the other and the result is false.
    if (const float* left = std::get_if<float>(&lhs)) {
        const float* right = std::get_if<float>(&rhs);
        return right && std::bit_cast<std::uint32_t>(*left) == std::bit_cast<std::uint32_t>(*right);
    }
    if (const double* left = std::get_if<double>(&lhs)) {
        const double* right = std::get_if<double>(&rhs);
        return right && std::bit_cast<std::uint64_t>(*left) == std::bit_cast<std::uint64_t>(*right);
    }
    // Variant equality compares the alternative first, so Int32 5 differs from Int64 5. Decimals
    // compare as text, which makes "12.5" and "12.50" different.
    return lhs == rhs;
}

// Compares two graphs. Pairs of nodes already under comparison are taken as equal, so
// shared subgraphs are compared once and the work stays linear in the graph size.
class GraphComparer {
public:
    bool Equal(const Value& lhs, const Value& rhs) {
        if (lhs.GetKind() != rhs.GetKind()) {
            return false;
        }
        // Both sides have the same kind here, so the right side has an identity whenever the left
        // one does.
        if (const void* left = lhs.NodeIdentity()) {
            // Taking a pair met before as equal cannot hide a difference: the first mismatch found
            // anywhere returns false through every caller, so the final answer is already false if
            // that pair failed. The key is the pair and not a single node, because one left node
            // may face several right nodes, each needing its own comparison.
            if (!seen_.insert({left, rhs.NodeIdentity()}).second) {
                return true;
            }
        }
        switch (lhs.GetKind()) {
            case Value::Kind::Null:
                return true;
            case Value::Kind::Primitive:
                return SamePrimitive(*lhs.AsPrimitive(), *rhs.AsPrimitive());
            case Value::Kind::String:
                return *lhs.AsString() == *rhs.AsString();
            case Value::Kind::Record:
                return EqualRecords(*lhs.AsRecord(), *rhs.AsRecord());
            case Value::Kind::PrimitiveArray:
                // The element type is compared separately because two empty arrays of different
                // types have no elements to tell them apart. The four-iterator form of std::equal
                // also returns false when the lengths differ.
                return lhs.AsPrimitiveArray()->elementType == rhs.AsPrimitiveArray()->elementType &&
                       std::equal(lhs.AsPrimitiveArray()->elements.begin(),
                                  lhs.AsPrimitiveArray()->elements.end(),
                                  rhs.AsPrimitiveArray()->elements.begin(),
                                  rhs.AsPrimitiveArray()->elements.end(), SamePrimitive);
            case Value::Kind::StringArray:
                return lhs.AsStringArray()->elements == rhs.AsStringArray()->elements;
            case Value::Kind::ObjectArray:
                return EqualElements(lhs.AsObjectArray()->elements, rhs.AsObjectArray()->elements);
        }
        return false;
    }

private:
    bool EqualRecords(const ClassRecord& lhs, const ClassRecord& rhs) {
        if (lhs.className != rhs.className || lhs.libraryName != rhs.libraryName ||
            lhs.members.size() != rhs.members.size()) {
            return false;
        }
        for (std::size_t i = 0; i < lhs.members.size(); ++i) {
            // Members are matched by position, so the same members in another order make the
            // records unequal.
            if (lhs.members[i].name != rhs.members[i].name ||
                !Equal(lhs.members[i].value, rhs.members[i].value)) {
                return false;
            }
        }
        return true;
    }

    bool EqualElements(const std::vector<Value>& lhs, const std::vector<Value>& rhs) {
        if (lhs.size() != rhs.size()) {
            return false;
        }
        for (std::size_t i = 0; i < lhs.size(); ++i) {
            if (!Equal(lhs[i], rhs[i])) {
                return false;
            }
        }
        return true;
    }

    // Holds pairs that are in progress, finished or failed, which is why a comparer is good for
    // one top-level comparison only.
    std::set<std::pair<const void*, const void*>> seen_;
};

}  // namespace

PrimitiveType TypeOf(const PrimitiveValue& value) {
    return kTypeByIndex[value.index()];
}

Value Value::FromPrimitive(PrimitiveValue primitive) {
    // Naming the index picks the alternative directly, without relying on overload resolution
    // among the variant's converting constructors.
    return Value(Data(std::in_place_index<1>, std::move(primitive)));
}

Value Value::FromString(std::string text) {
    return Value(Data(std::in_place_index<2>, std::move(text)));
}

Value Value::FromRecord(std::shared_ptr<ClassRecord> record) {
    // Turning an empty pointer into the null value means a value built here with Kind::Record has
    // a node behind it, which lets comparison and Describe dereference AsRecord() unchecked. The
    // array factories below keep the same rule.
    return record ? Value(Data(std::move(record))) : Value();
}

Value Value::FromArray(std::shared_ptr<PrimitiveArray> array) {
    return array ? Value(Data(std::move(array))) : Value();
}

Value Value::FromArray(std::shared_ptr<StringArray> array) {
    return array ? Value(Data(std::move(array))) : Value();
}

Value Value::FromArray(std::shared_ptr<ObjectArray> array) {
    return array ? Value(Data(std::move(array))) : Value();
}

const PrimitiveValue* Value::AsPrimitive() const {
    return std::get_if<1>(&data_);
}

const std::string* Value::AsString() const {
    return std::get_if<2>(&data_);
}

const ClassRecord* Value::AsRecord() const {
    const auto* node = std::get_if<3>(&data_);
    return node ? node->get() : nullptr;
}

const PrimitiveArray* Value::AsPrimitiveArray() const {
    const auto* node = std::get_if<4>(&data_);
    return node ? node->get() : nullptr;
}

const StringArray* Value::AsStringArray() const {
    const auto* node = std::get_if<5>(&data_);
    return node ? node->get() : nullptr;
}

const ObjectArray* Value::AsObjectArray() const {
    const auto* node = std::get_if<6>(&data_);
    return node ? node->get() : nullptr;
}

// Two values give the same pointer exactly when they share a node; equal but separate copies give
// different ones.
const void* Value::NodeIdentity() const {
    switch (GetKind()) {
        case Kind::Record:
            return AsRecord();
        case Kind::PrimitiveArray:
            return AsPrimitiveArray();
        case Kind::StringArray:
            return AsStringArray();
        case Kind::ObjectArray:
            return AsObjectArray();
        default:
            return nullptr;
    }
}

std::string Value::Describe() const {
    switch (GetKind()) {
        case Kind::Null:
            return "null";
        case Kind::Primitive:
            return std::string(PrimitiveTypeName(TypeOf(*AsPrimitive())));
        case Kind::String:
            return "string";
        case Kind::Record:
            return "record " + AsRecord()->className;
        case Kind::PrimitiveArray:
            return std::string(PrimitiveTypeName(AsPrimitiveArray()->elementType)) + " array";
        case Kind::StringArray:
            return "string array";
        case Kind::ObjectArray:
            return "object array";
    }
    return "unknown";
}

bool operator==(const Value& lhs, const Value& rhs) {
    // A fresh comparer for each call: pairs left over from an earlier comparison, perhaps a failed
    // one, would be taken as equal.
    return GraphComparer().Equal(lhs, rhs);
}

// A linear search in write order. The pointer refers into `members`, so it is valid only until
// that vector changes.
const Value* ClassRecord::Find(std::string_view name) const {
    for (const Member& member : members) {
        if (member.name == name) {
            return &member.value;
        }
    }
    return nullptr;
}

ClassRecord& ClassRecord::Add(std::string name, Value value) {
    // Growing the vector may move the members, which invalidates pointers obtained from Find.
    // Returning the record allows calls to be chained.
    members.push_back(Member{std::move(name), std::move(value)});
    return *this;
}

std::shared_ptr<ClassRecord> MakeRecord(std::string className, std::string libraryName) {
    return std::make_shared<ClassRecord>(std::move(className), std::move(libraryName));
}

}  // namespace engine::nrbf
