#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFields.h"
#include "engine/assets/ValueType.h"
#include "engine/graph/PropertyAccess.h"
#include "engine/graph/ValueConversion.h"

namespace engine {

class GameObject;

// How CompareVariable (and Variable::Compare) compares two values. The
// orderings need numbers or enums; the others work for every type that has
// an equality (references compare their targets: a destroyed object is
// none).
enum class CompareOperation : std::uint8_t {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
};

// A named, typed value of a blackboard. A variable may be bound to a member
// (property or field) of a component on the graph's owner: then reads and
// writes go to that member while the component lives, and to the variable's
// own value once it is gone. A member that is read-only refuses writes
// (logged once per variable).
class Variable {
public:
    explicit Variable(std::string name) : name_(std::move(name)) {}
    virtual ~Variable() = default;
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] virtual const ValueType& Type() const = 0;

    // The value as a value of `type`, written into `out`; false (and `out`
    // unchanged) when it does not convert (ValueConversion.h).
    [[nodiscard]] virtual bool ReadAs(const ValueType& type, void* out) const = 0;
    // Stores `in` (a value of `type`); false when it does not convert or the
    // bound member is read-only.
    [[nodiscard]] virtual bool WriteFrom(const ValueType& type, const void* in) = 0;
    // Stores the value of another variable; false as for WriteFrom.
    [[nodiscard]] virtual bool CopyFrom(const Variable& source) = 0;
    // This value `op` the other's (converted to this type); false when the
    // other does not convert or `op` needs an ordering this type lacks.
    [[nodiscard]] virtual bool Compare(CompareOperation op, const Variable& other) const = 0;
    [[nodiscard]] virtual bool SupportsOrdering() const = 0;
    // A new unbound variable of the same type holding the type's default.
    [[nodiscard]] virtual std::unique_ptr<Variable> MakeEmpty(std::string name) const = 0;
    // Reads the variable's own value from authored JSON (JsonFields forms).
    virtual void ReadJson(const nlohmann::json& value, JsonReadContext& ctx) = 0;

    // ---- binding to a member of a component on the owner ----
    // The registered component type and member name that BindProperty uses.
    void SetBindingPath(std::string componentType, std::string member);
    [[nodiscard]] bool HasBindingPath() const { return !bindComponent_.empty(); }
    [[nodiscard]] const std::string& BindingComponent() const { return bindComponent_; }
    [[nodiscard]] const std::string& BindingMember() const { return bindMember_; }
    // Binds to the member named by the binding path on `owner`. A member
    // whose type converts to the variable's but not back is bound read-only.
    [[nodiscard]] PropertyBindResult BindProperty(GameObject& owner);
    void UnbindProperty() { access_.Clear(); }
    // Bound to a member of a component that still exists.
    [[nodiscard]] bool IsBound() const { return access_.IsLive(); }
    [[nodiscard]] bool IsReadOnly() const { return access_.IsLive() && !access_.CanWrite(); }

protected:
    void WarnReadOnly() const;

    PropertyAccess access_;

private:
    std::string name_;
    std::string bindComponent_;
    std::string bindMember_;
    mutable bool warnedReadOnly_ = false;
};

namespace detail {

template <class T>
constexpr bool kOrdered =
    (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;

template <class T>
bool CompareTyped(const T& a, const T& b, CompareOperation op) {
    if constexpr (kOrdered<T>) {
        switch (op) {
            case CompareOperation::Equal:
                return a == b;
            case CompareOperation::NotEqual:
                return a != b;
            case CompareOperation::Less:
                return a < b;
            case CompareOperation::LessOrEqual:
                return a <= b;
            case CompareOperation::Greater:
                return a > b;
            case CompareOperation::GreaterOrEqual:
                return a >= b;
        }
        return false;
    } else {
        bool equal = false;
        if constexpr (IsRef<T>::value) {
            equal = a.Get() == b.Get();
        } else if constexpr (std::equality_comparable<T>) {
            equal = a == b;
        } else {
            return false;
        }
        if (op == CompareOperation::Equal) {
            return equal;
        }
        return op == CompareOperation::NotEqual && !equal;
    }
}

}  // namespace detail

// A variable holding a T (any type the reflection can describe).
template <class T>
class VariableOf final : public Variable {
public:
    explicit VariableOf(std::string name, T value = T{})
        : Variable(std::move(name)), value_(std::move(value)) {}

    [[nodiscard]] const ValueType& Type() const override { return ValueTypeOf<T>(); }

    // The bound member's value, or the variable's own.
    [[nodiscard]] T Get() const {
        if (access_.IsLive()) {
            T out = value_;
            const bool ok =
                access_.Type() == &Type() ? access_.ReadExact(out) : access_.Read(Type(), &out);
            if (ok) {
                return out;
            }
        }
        return value_;
    }
    // Stores into the bound member, or into the variable's own value; false
    // when the bound member is read-only.
    bool Set(const T& value) {
        if (access_.IsLive()) {
            if (!access_.CanWrite()) {
                WarnReadOnly();
                return false;
            }
            return access_.Type() == &Type() ? access_.WriteExact(value)
                                             : access_.Write(Type(), &value);
        }
        value_ = value;
        return true;
    }

    [[nodiscard]] bool ReadAs(const ValueType& type, void* out) const override {
        const T v = Get();
        if (&type == &Type()) {
            *static_cast<T*>(out) = v;
            return true;
        }
        return ConvertValue(Type(), &v, type, out);
    }
    [[nodiscard]] bool WriteFrom(const ValueType& type, const void* in) override {
        if (&type == &Type()) {
            return Set(*static_cast<const T*>(in));
        }
        T v = value_;
        return ConvertValue(type, in, Type(), &v) && Set(v);
    }
    [[nodiscard]] bool CopyFrom(const Variable& source) override {
        T v = value_;
        return source.ReadAs(Type(), &v) && Set(v);
    }
    [[nodiscard]] bool Compare(CompareOperation op, const Variable& other) const override {
        T b{};
        if (!other.ReadAs(Type(), &b)) {
            return false;
        }
        return detail::CompareTyped(Get(), b, op);
    }
    [[nodiscard]] bool SupportsOrdering() const override { return detail::kOrdered<T>; }
    [[nodiscard]] std::unique_ptr<Variable> MakeEmpty(std::string name) const override {
        return std::make_unique<VariableOf<T>>(std::move(name));
    }
    void ReadJson(const nlohmann::json& value, JsonReadContext& ctx) override {
        ReadValue(Type(), &value_, value, ctx, Name());
    }

private:
    T value_;
};

}  // namespace engine
