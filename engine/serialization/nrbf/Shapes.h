#pragma once

// Record shapes that stored files share, with builders and readers:
// - 2D and 3D vectors, rotations and colours, stored as records of 32-bit float members
//   ("x","y" / "x","y","z" / "x","y","z","w" / "r","g","b","a"). Float2, Float3, Float4
//   and FloatColor
//   are these storage shapes only; conversions to the engine's math types belong to
//   the callers.
// - The runtime's generic list, stored as a system record with the members "_items"
//   (an array whose length may exceed the count), "_size" (Int32, the element count)
//   and "_version" (Int32, not meaningful when reading).
// - Boxed primitives, stored as a system record "System.<TypeName>" with one member
//   "m_value".

#include <string>
#include <string_view>
#include <vector>

#include "engine/serialization/SerialResult.h"
#include "engine/serialization/nrbf/Value.h"

namespace engine::nrbf {

struct Float2 {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Float2&, const Float2&) = default;
};

struct Float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend bool operator==(const Float3&, const Float3&) = default;
};

struct Float4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    friend bool operator==(const Float4&, const Float4&) = default;
};

struct FloatColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    friend bool operator==(const FloatColor&, const FloatColor&) = default;
};

// Default identity strings of the three shapes' records. Readers ignore them: only the
// member names and types bind.
inline constexpr std::string_view kShapeLibrary = "Engine.Storage";
inline constexpr std::string_view kFloat2Class = "Engine.Storage.Float2";
inline constexpr std::string_view kFloat3Class = "Engine.Storage.Float3";
inline constexpr std::string_view kFloat4Class = "Engine.Storage.Float4";
inline constexpr std::string_view kFloatColorClass = "Engine.Storage.FloatColor";

[[nodiscard]] Value MakeFloat2(const Float2& value,
                               std::string className = std::string(kFloat2Class),
                               std::string libraryName = std::string(kShapeLibrary));
[[nodiscard]] Value MakeFloat3(const Float3& value,
                               std::string className = std::string(kFloat3Class),
                               std::string libraryName = std::string(kShapeLibrary));
[[nodiscard]] Value MakeFloat4(const Float4& value,
                               std::string className = std::string(kFloat4Class),
                               std::string libraryName = std::string(kShapeLibrary));
[[nodiscard]] Value MakeFloatColor(const FloatColor& value,
                                   std::string className = std::string(kFloatColorClass),
                                   std::string libraryName = std::string(kShapeLibrary));

// Each reads a record holding Single members of the shape's names (other members are
// ignored); a missing member or one of another type is an error.
[[nodiscard]] SerialResult<Float2> ReadFloat2(const Value& value);
[[nodiscard]] SerialResult<Float3> ReadFloat3(const Value& value);
[[nodiscard]] SerialResult<Float4> ReadFloat4(const Value& value);
[[nodiscard]] SerialResult<FloatColor> ReadFloatColor(const Value& value);

// "System.Collections.Generic.List`1[[" + elementTypeName + "]]".
[[nodiscard]] std::string ListClassName(std::string_view elementTypeName);

// A list record over `items` (any array value): "_size" is the array's length.
[[nodiscard]] Value MakeList(std::string_view elementTypeName, Value items);

// The elements of a list-shaped record: the first "_size" elements of "_items", each as a
// value (primitive array elements become primitive values, null string elements null).
// Fails when the value is not such a record, "_size" is negative or larger than the
// array, or "_items" is not an array (null is accepted for an empty list).
[[nodiscard]] SerialResult<std::vector<Value>> ListItems(const Value& list);

// The elements of any array value, as values; fails for a value that is not an array.
[[nodiscard]] SerialResult<std::vector<Value>> ArrayItems(const Value& array);

// The one member of a boxed primitive.
inline constexpr std::string_view kBoxedMember = "m_value";

// A primitive as the runtime boxes it: record "System.<TypeName>" {m_value}, no library.
[[nodiscard]] Value BoxPrimitive(const PrimitiveValue& value);

// The primitive held by `value` itself, or by a boxed-primitive record (a system record
// whose only member is the primitive "m_value"); nullptr otherwise.
[[nodiscard]] const PrimitiveValue* UnboxPrimitive(const Value& value);

}  // namespace engine::nrbf
