/*
 * Converts between small C++ values and the records that stand for them in a value graph, in both
 * directions. The float shapes go through one pair of templates, driven by name tables that writer
 * and reader share, so the order of a table fixes which component lands in which member. Lists are
 * built from an array value and read back through ArrayItems, then cut to the stored count.
 * Readers report a mismatch as a SerialError, whereas UnboxPrimitive answers with nullptr.
 */
#include "engine/serialization/nrbf/Shapes.h"

#include <array>
#include <utility>

namespace engine::nrbf {

namespace {

// The element type name goes between these two parts: "System.Int32" gives
// "System.Collections.Generic.List`1[[System.Int32]]".
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
constexpr std::string_view kListSuffix = "]]";

// Pairs names[i] with values[i] and appends them in table order, which becomes the member order of
// the record. Since the values are floats, Value::Of stores each one as a Single, the only type
// ReadFloatMembers accepts.
template <std::size_t N>
Value MakeFloatRecord(std::string className, std::string libraryName,
                      const std::array<std::string_view, N>& names,
                      const std::array<float, N>& values) {
    auto record = MakeRecord(std::move(className), std::move(libraryName));
    record->members.reserve(N);
    for (std::size_t i = 0; i < N; ++i) {
        record->Add(std::string(names[i]), Value::Of(values[i]));
    }
    return Value::FromRecord(std::move(record));
}

// Looks members up by name, so their order in the record does not matter and the class name is not
// checked. On an error `out` may already hold the components before the failing one, so callers
// must use it only after success.
template <std::size_t N>
SerialStatus ReadFloatMembers(const Value& value, std::string_view shape,
                              const std::array<std::string_view, N>& names,
                              std::array<float, N>& out) {
    const ClassRecord* record = value.AsRecord();
    if (record == nullptr) {
        return SerialError{"expected a " + std::string(shape) + " record, found " +
                           value.Describe()};
    }
    for (std::size_t i = 0; i < N; ++i) {
        const Value* member = record->Find(names[i]);
        // Each step passes a nullptr on, so a missing member, a non-primitive one and a primitive
        // of another type all end in the same error. A Double is not narrowed: it is reported as
        // "found Double".
        const PrimitiveValue* primitive = member ? member->AsPrimitive() : nullptr;
        const float* single = primitive ? std::get_if<float>(primitive) : nullptr;
        if (single == nullptr) {
            return SerialError{"expected a " + std::string(shape) +
                               " record with the Single member '" + std::string(names[i]) +
                               "' in record " + record->className + ", found " +
                               (member ? member->Describe() : std::string("none"))};
        }
        out[i] = *single;
    }
    return {};
}

// The order here must match both the initialiser lists in the Make functions and the v[0], v[1],
// ... indices in the Read functions. As extra members are ignored, a record with x, y, z and w
// also reads as a Float2 or Float3.
constexpr std::array<std::string_view, 2> kFloat2Names = {"x", "y"};
constexpr std::array<std::string_view, 3> kFloat3Names = {"x", "y", "z"};
constexpr std::array<std::string_view, 4> kFloat4Names = {"x", "y", "z", "w"};
constexpr std::array<std::string_view, 4> kColorNames = {"r", "g", "b", "a"};

}  // namespace

Value MakeFloat2(const Float2& value, std::string className, std::string libraryName) {
    return MakeFloatRecord<2>(std::move(className), std::move(libraryName), kFloat2Names,
                              {value.x, value.y});
}

Value MakeFloat3(const Float3& value, std::string className, std::string libraryName) {
    return MakeFloatRecord<3>(std::move(className), std::move(libraryName), kFloat3Names,
                              {value.x, value.y, value.z});
}

Value MakeFloat4(const Float4& value, std::string className, std::string libraryName) {
    return MakeFloatRecord<4>(std::move(className), std::move(libraryName), kFloat4Names,
                              {value.x, value.y, value.z, value.w});
}

Value MakeFloatColor(const FloatColor& value, std::string className, std::string libraryName) {
    return MakeFloatRecord<4>(std::move(className), std::move(libraryName), kColorNames,
                              {value.r, value.g, value.b, value.a});
}

SerialResult<Float2> ReadFloat2(const Value& value) {
    std::array<float, 2> v{};
    if (auto read = ReadFloatMembers(value, "2D vector", kFloat2Names, v); !read) {
        return read.Error();
    }
    return Float2{v[0], v[1]};
}

SerialResult<Float3> ReadFloat3(const Value& value) {
    std::array<float, 3> v{};
    if (auto read = ReadFloatMembers(value, "3D vector", kFloat3Names, v); !read) {
        return read.Error();
    }
    return Float3{v[0], v[1], v[2]};
}

SerialResult<Float4> ReadFloat4(const Value& value) {
    std::array<float, 4> v{};
    if (auto read = ReadFloatMembers(value, "rotation", kFloat4Names, v); !read) {
        return read.Error();
    }
    return Float4{v[0], v[1], v[2], v[3]};
}

SerialResult<FloatColor> ReadFloatColor(const Value& value) {
    std::array<float, 4> v{};
    if (auto read = ReadFloatMembers(value, "colour", kColorNames, v); !read) {
        return read.Error();
    }
    return FloatColor{v[0], v[1], v[2], v[3]};
}

std::string ListClassName(std::string_view elementTypeName) {
    std::string name(kListPrefix);
    name += elementTypeName;
    name += kListSuffix;
    return name;
}

// The stored array has no spare capacity: three items give "_size" 3 over an array of length 3.
Value MakeList(std::string_view elementTypeName, Value items) {
    // The length has to be taken before `items` is moved into the record below.
    std::size_t count = 0;
    if (const PrimitiveArray* array = items.AsPrimitiveArray()) {
        count = array->elements.size();
    } else if (const StringArray* strings = items.AsStringArray()) {
        count = strings->elements.size();
    } else if (const ObjectArray* objects = items.AsObjectArray()) {
        count = objects->elements.size();
    }
    // The empty library name marks the list as a class of the runtime's own library.
    auto record = MakeRecord(ListClassName(elementTypeName), "");
    record->Add("_items", std::move(items));
    // Stored as an Int32 because ListItems rejects a "_size" of any other type.
    record->Add("_size", Value::Of(static_cast<std::int32_t>(count)));
    record->Add("_version", Value::Of(std::int32_t{0}));
    return Value::FromRecord(std::move(record));
}

SerialResult<std::vector<Value>> ArrayItems(const Value& array) {
    std::vector<Value> items;
    if (const PrimitiveArray* primitives = array.AsPrimitiveArray()) {
        items.reserve(primitives->elements.size());
        for (const PrimitiveValue& element : primitives->elements) {
            items.push_back(Value::FromPrimitive(element));
        }
    } else if (const StringArray* strings = array.AsStringArray()) {
        items.reserve(strings->elements.size());
        for (const std::optional<std::string>& element : strings->elements) {
            // An empty optional becomes the null value, which keeps it distinct from an empty
            // string and keeps later elements at their index.
            items.push_back(element ? Value::FromString(*element) : Value());
        }
    } else if (const ObjectArray* objects = array.AsObjectArray()) {
        // Copies the values but not the nodes behind them: records and arrays among the elements
        // stay shared with the source array.
        items = objects->elements;
    } else {
        return SerialError{"expected an array, found " + array.Describe()};
    }
    return items;
}

// Checks run from shape to count to contents, so that each failure gets its own message. The class
// name is used only in messages; "_items" and "_size" alone decide whether the record counts as a
// list.
SerialResult<std::vector<Value>> ListItems(const Value& list) {
    const ClassRecord* record = list.AsRecord();
    const Value* size = record ? record->Find("_size") : nullptr;
    const Value* items = record ? record->Find("_items") : nullptr;
    const PrimitiveValue* count = size ? size->AsPrimitive() : nullptr;
    if (items == nullptr || count == nullptr || !std::holds_alternative<std::int32_t>(*count)) {
        return SerialError{
            "expected a list record with the members '_items' and '_size' (Int32), "
            "found " +
            list.Describe()};
    }
    const std::int32_t wanted = std::get<std::int32_t>(*count);
    // Must come before the casts to size_t below, where -1 would turn into a huge count.
    if (wanted < 0) {
        return SerialError{"list " + record->className + " has a negative _size " +
                           std::to_string(wanted)};
    }
    // A null "_items" passes only with "_size" 0; ArrayItems would refuse it in either case.
    if (items->IsNull()) {
        if (wanted == 0) {
            return std::vector<Value>{};
        }
        return SerialError{"list " + record->className + " has _size " + std::to_string(wanted) +
                           " but no _items array"};
    }
    auto elements = ArrayItems(*items);
    if (!elements) {
        // Puts the list's class name in front of the inner error, so the message tells which list
        // held the wrong value.
        return SerialError{"list " + record->className + ": " + elements.Error().what};
    }
    std::vector<Value>& all = elements.Value();
    if (static_cast<std::size_t>(wanted) > all.size()) {
        return SerialError{"list " + record->className + " has _size " + std::to_string(wanted) +
                           " but only " + std::to_string(all.size()) + " items"};
    }
    // Drops the unused capacity at the end: "_items" of length 4 with "_size" 3 yields the first
    // three. The check above guarantees that this never grows the vector with null values. `all`
    // refers into `elements`, so the returned result is the shortened one.
    all.resize(static_cast<std::size_t>(wanted));
    return elements;
}

Value BoxPrimitive(const PrimitiveValue& value) {
    auto record = MakeRecord("System." + std::string(PrimitiveTypeName(TypeOf(value))), "");
    record->Add(std::string(kBoxedMember), Value::FromPrimitive(value));
    return Value::FromRecord(std::move(record));
}

// The result points into `value` or into the record it shares, so it must not outlive them.
const PrimitiveValue* UnboxPrimitive(const Value& value) {
    if (const PrimitiveValue* primitive = value.AsPrimitive()) {
        return primitive;
    }
    const ClassRecord* record = value.AsRecord();
    // The class name is not compared, so the type comes from the stored primitive and not from the
    // "System." name.
    if (record == nullptr || !record->libraryName.empty() || record->members.size() != 1 ||
        record->members[0].name != kBoxedMember) {
        return nullptr;
    }
    // Unwraps one level only: an "m_value" that holds another record gives nullptr.
    return record->members[0].value.AsPrimitive();
}

}  // namespace engine::nrbf
