#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

namespace engine {

// A bool that can be an element of a std::vector and still be reached by
// address (std::vector<bool> packs its bits): reflected as a bool, so a
// std::vector<Flag> is a list of bools.
struct Flag {
    bool value = false;
    constexpr Flag() = default;
    constexpr Flag(bool v) : value(v) {}  // NOLINT: converts like the bool it stands for
    constexpr operator bool() const { return value; }  // NOLINT
};
static_assert(std::is_standard_layout_v<Flag> && sizeof(Flag) == sizeof(bool),
              "a Flag is read and written as the bool it holds");

class TypeDescription;
struct EnumDescription;

enum class ValueKind : std::uint8_t {
    Bool,
    Int32,
    Int64,
    Float,
    Double,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    ObjectRef,     // Ref<GameObject>
    ComponentRef,  // Ref<T> for a component type T
    AssetRef,      // std::shared_ptr<T> for an asset type T
    List,          // std::vector<E>
    Array,         // std::array<E, N>
    Record,        // a plain struct with a registered description
    UInt8          // std::uint8_t, a byte
};

// How to read and write one C++ value type without knowing it: the
// reflection's view of a field's type. One instance per C++ type, made on
// first use and kept for the run.
struct ValueType {
    ValueKind kind;
    std::string name;  // for messages: "int", "Vector3", "list of Waypoint"

    // List and Array
    const ValueType* element = nullptr;
    std::size_t arraySize = 0;
    std::size_t (*size)(const void* value) = nullptr;
    void (*resize)(void* value, std::size_t count) = nullptr;
    void* (*at)(void* value, std::size_t index) = nullptr;

    // Enum: the stored value as an integer, both ways.
    std::int64_t (*enumGet)(const void* value) = nullptr;
    void (*enumSet)(void* value, std::int64_t v) = nullptr;
    // Enum and Record: looked up in the registry; ObjectRef and ComponentRef:
    // the type referred to.
    std::type_index cppType = typeid(void);

    // ObjectRef and ComponentRef: the target, and assigning one (false when
    // the object is not of the field's type and has no such component).
    Object* (*refGet)(const void* value) = nullptr;
    bool (*refAssign)(void* value, Object* target) = nullptr;

    // AssetRef
    std::shared_ptr<Asset> (*assetGet)(const void* value) = nullptr;
    bool (*assetAssign)(void* value, const std::shared_ptr<Asset>& asset) = nullptr;

    // A default-constructed value on the heap, and freeing it (temporaries
    // for properties, which hand out copies); null for a type that cannot be
    // default-constructed.
    void* (*construct)() = nullptr;
    void (*destroy)(void* value) = nullptr;
    // Copies `source` over `target`, both values of this type; null for a
    // type that cannot be copied.
    void (*assign)(void* target, const void* source) = nullptr;
};

// One default-constructed value of a type only known by its ValueType,
// freed with the box.
class ValueBox {
public:
    explicit ValueBox(const ValueType& type)
        : type_(&type), value_(type.construct(), type.destroy) {}
    ValueBox(const ValueBox&) = delete;
    ValueBox& operator=(const ValueBox&) = delete;

    [[nodiscard]] void* Get() const { return value_.get(); }
    [[nodiscard]] const ValueType& Type() const { return *type_; }

private:
    const ValueType* type_;
    std::unique_ptr<void, void (*)(void*)> value_;
};

template <class T>
struct IsStdVector : std::false_type {};
template <class T, class A>
struct IsStdVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
const ValueType& ValueTypeOf();

}  // namespace engine

// The reference and asset kinds' accessors, in a header of their own for their length.
#include "engine/assets/ValueTypeReferences.h"

namespace engine {

namespace detail {

template <class T>
ValueType MakeValueType() {
    ValueType t{};
    if constexpr (std::is_default_constructible_v<T>) {
        t.construct = []() -> void* { return new T(); };
        t.destroy = [](void* v) { delete static_cast<T*>(v); };
    }
    if constexpr (std::is_copy_assignable_v<T>) {
        t.assign = [](void* target, const void* source) {
            *static_cast<T*>(target) = *static_cast<const T*>(source);
        };
    }
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, Flag>) {
        t.kind = ValueKind::Bool, t.name = "bool";
    } else if constexpr (std::is_enum_v<T>) {
        t.kind = ValueKind::Enum, t.name = "enum";
        t.cppType = typeid(T);
        t.enumGet = [](const void* v) {
            return static_cast<std::int64_t>(*static_cast<const T*>(v));
        };
        t.enumSet = [](void* v, std::int64_t x) { *static_cast<T*>(v) = static_cast<T>(x); };
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        t.kind = ValueKind::UInt8, t.name = "byte";
    } else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) {
        static_assert(std::is_same_v<T, std::int32_t>, "integer fields are uint8, int32 or int64");
        t.kind = ValueKind::Int32, t.name = "int";
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        t.kind = ValueKind::Int64, t.name = "long";
    } else if constexpr (std::is_same_v<T, float>) {
        t.kind = ValueKind::Float, t.name = "float";
    } else if constexpr (std::is_same_v<T, double>) {
        t.kind = ValueKind::Double, t.name = "double";
    } else if constexpr (std::is_same_v<T, std::string>) {
        t.kind = ValueKind::String, t.name = "string";
    } else if constexpr (std::is_same_v<T, Vector2>) {
        t.kind = ValueKind::Vector2, t.name = "Vector2";
    } else if constexpr (std::is_same_v<T, Vector3>) {
        t.kind = ValueKind::Vector3, t.name = "Vector3";
    } else if constexpr (std::is_same_v<T, Vector4>) {
        t.kind = ValueKind::Vector4, t.name = "Vector4";
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        t.kind = ValueKind::Quaternion, t.name = "Quaternion";
    } else if constexpr (std::is_same_v<T, Color>) {
        t.kind = ValueKind::Color, t.name = "Color";
    } else if constexpr (IsRef<T>::value) {
        DescribeReference<T>(t);
    } else if constexpr (IsSharedPtr<T>::value) {
        DescribeAsset<T>(t);
    } else if constexpr (IsStdVector<T>::value) {
        using E = typename T::value_type;
        t.kind = ValueKind::List;
        t.element = &ValueTypeOf<E>();
        t.name = "list of " + t.element->name;
        t.size = [](const void* v) { return static_cast<const T*>(v)->size(); };
        t.resize = [](void* v, std::size_t n) { static_cast<T*>(v)->resize(n); };
        t.at = [](void* v, std::size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
    } else if constexpr (IsStdArray<T>::value) {
        using E = typename T::value_type;
        t.kind = ValueKind::Array;
        t.element = &ValueTypeOf<E>();
        t.arraySize = std::tuple_size_v<T>;
        t.name = "array of " + t.element->name;
        t.size = [](const void*) { return std::tuple_size_v<T>; };
        t.at = [](void* v, std::size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
    } else {
        static_assert(std::is_class_v<T>, "unsupported field type");
        t.kind = ValueKind::Record, t.name = "record";
        t.cppType = typeid(T);
    }
    return t;
}

}  // namespace detail

template <class T>
const ValueType& ValueTypeOf() {
    static const ValueType type = detail::MakeValueType<T>();
    return type;
}

}  // namespace engine
