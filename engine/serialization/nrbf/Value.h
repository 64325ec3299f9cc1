#pragma once

// In-memory model of an MS-NRBF object graph: what GraphReader builds and what
// GraphWriter writes. A value is null, a primitive, a string, a class record or a
// single-dimension array. Records and arrays are shared nodes: when a file refers to
// one object from two places, both places hold the same node. Graphs are acyclic: the
// reader rejects cycles and the writer refuses them.
//
// The model carries no C++ types of its own beyond these: a binding layer walks a
// type's field list and reads or writes members by name (see Binding.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/serialization/nrbf/Format.h"

namespace engine::nrbf {

// A UTF-16-range character, stored in the format as its UTF-8 bytes.
struct Char {
    char32_t codePoint = 0;
    friend bool operator==(const Char&, const Char&) = default;
};

// A decimal number, stored in the format as its invariant-culture text ("12.50").
struct Decimal {
    std::string text;
    friend bool operator==(const Decimal&, const Decimal&) = default;
};

// A time span in 100-nanosecond ticks.
struct TimeSpan {
    std::int64_t ticks = 0;
    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
};

// A date and time as stored: ticks in the low 62 bits, the time-zone kind in the top two.
struct DateTime {
    std::uint64_t raw = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// One primitive value; the alternatives follow the order of the PrimitiveType codes
// (Boolean, Byte, Char, Decimal, Double, Int16, Int32, Int64, SByte, Single, TimeSpan,
// DateTime, UInt16, UInt32, UInt64).
using PrimitiveValue = std::variant<bool, std::uint8_t, Char, Decimal, double, std::int16_t,
                                    std::int32_t, std::int64_t, std::int8_t, float, TimeSpan,
                                    DateTime, std::uint16_t, std::uint32_t, std::uint64_t>;

[[nodiscard]] PrimitiveType TypeOf(const PrimitiveValue& value);

template <class T, class Variant>
struct IsAlternativeOf;
template <class T, class... Ts>
struct IsAlternativeOf<T, std::variant<Ts...>> : std::disjunction<std::is_same<T, Ts>...> {};

// True for the C++ types that are PrimitiveValue alternatives.
template <class T>
inline constexpr bool kIsPrimitive = IsAlternativeOf<T, PrimitiveValue>::value;

class ClassRecord;
struct PrimitiveArray;
struct StringArray;
struct ObjectArray;

class Value {
public:
    enum class Kind : std::uint8_t {
        Null,
        Primitive,
        String,
        Record,
        PrimitiveArray,
        StringArray,
        ObjectArray
    };

    // The null value.
    Value() = default;

    [[nodiscard]] static Value FromPrimitive(PrimitiveValue primitive);
    // Exactly typed primitive: Value::Of(std::int32_t{5}), Value::Of(1.5f), Value::Of(true).
    template <class T>
    requires kIsPrimitive<T>
    [[nodiscard]] static Value Of(T primitive) {
        return FromPrimitive(PrimitiveValue(std::in_place_type<T>, std::move(primitive)));
    }
    [[nodiscard]] static Value FromString(std::string text);
    // An empty pointer gives the null value.
    [[nodiscard]] static Value FromRecord(std::shared_ptr<ClassRecord> record);
    [[nodiscard]] static Value FromArray(std::shared_ptr<PrimitiveArray> array);
    [[nodiscard]] static Value FromArray(std::shared_ptr<StringArray> array);
    [[nodiscard]] static Value FromArray(std::shared_ptr<ObjectArray> array);

    [[nodiscard]] Kind GetKind() const { return static_cast<Kind>(data_.index()); }
    [[nodiscard]] bool IsNull() const { return GetKind() == Kind::Null; }

    // Each accessor gives the payload, or nullptr when the value is of another kind.
    [[nodiscard]] const PrimitiveValue* AsPrimitive() const;
    [[nodiscard]] const std::string* AsString() const;
    [[nodiscard]] const ClassRecord* AsRecord() const;
    [[nodiscard]] const PrimitiveArray* AsPrimitiveArray() const;
    [[nodiscard]] const StringArray* AsStringArray() const;
    [[nodiscard]] const ObjectArray* AsObjectArray() const;
    // Identity of a shared node (record or array), nullptr for the other kinds.
    [[nodiscard]] const void* NodeIdentity() const;

    // "null", "Int32", "string", "record Game.Item", "Int32 array", ... for messages.
    [[nodiscard]] std::string Describe() const;

    // Deep structural comparison (names, libraries, members in order, elements; floats by
    // their bits). Sharing is not compared: two equal copies equal one shared node.
    friend bool operator==(const Value& lhs, const Value& rhs);

private:
    using Data = std::variant<std::monostate, PrimitiveValue, std::string,
                              std::shared_ptr<ClassRecord>, std::shared_ptr<PrimitiveArray>,
                              std::shared_ptr<StringArray>, std::shared_ptr<ObjectArray>>;
    explicit Value(Data data) : data_(std::move(data)) {}

    Data data_;
};

struct Member {
    std::string name;
    Value value;
};

// An object of a named class: its members in write order. `libraryName` is the
// assembly that defines the class; an empty one marks a class of the runtime's own
// library (written with the "SystemClass" records, no library record).
class ClassRecord {
public:
    ClassRecord() = default;
    ClassRecord(std::string className, std::string libraryName)
        : className(std::move(className)), libraryName(std::move(libraryName)) {}

    // The first member with this name, or nullptr.
    [[nodiscard]] const Value* Find(std::string_view name) const;
    // Appends a member (names should be unique: the writer refuses duplicates).
    ClassRecord& Add(std::string name, Value value);

    std::string className;
    std::string libraryName;
    std::vector<Member> members;
};

// Elements must all be of `elementType` (the writer checks).
struct PrimitiveArray {
    PrimitiveType elementType = PrimitiveType::Int32;
    std::vector<PrimitiveValue> elements;
};

// Empty optionals are null elements.
struct StringArray {
    std::vector<std::optional<std::string>> elements;
};

struct ObjectArray {
    std::vector<Value> elements;
};

[[nodiscard]] std::shared_ptr<ClassRecord> MakeRecord(std::string className,
                                                      std::string libraryName);

}  // namespace engine::nrbf
