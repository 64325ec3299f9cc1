#pragma once

// Typed reading of the object-graph model for callers that bind stored records to
// their own fields by member name.
//
// Conversions never guess: a value converts to a C++ type only when it holds exactly
// that type or one that widens to it without loss (Int32 to Int64 or Double, Single to
// Double, Byte to Int32, ...). An Int32 read as float, a Double read as float, an
// Int64 read as Int32, a string read as a number are errors. Enumerations are stored as
// their underlying integer. A boxed primitive record ("System.Int32" {m_value}) reads as
// its primitive. Lists and arrays read into std::vector element by element.
//
// A binding layer can walk a type's field list and call RecordBinder::Read for each
// field by name: a member missing from the record leaves the field at its default
// (files written by older versions), members the type does not know are ignored.

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/serialization/SerialResult.h"
#include "engine/serialization/nrbf/Shapes.h"
#include "engine/serialization/nrbf/Value.h"

namespace engine::nrbf {

// C++ arithmetic types the binder converts numbers to (bool has its own conversion).
template <class T>
concept BindableNumber =
    std::is_arithmetic_v<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
    !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
    !std::same_as<T, char32_t>;

[[nodiscard]] SerialStatus ConvertTo(const Value& value, bool& out);
[[nodiscard]] SerialStatus ConvertTo(const Value& value, std::string& out);
// Null gives an empty optional.
[[nodiscard]] SerialStatus ConvertTo(const Value& value, std::optional<std::string>& out);
[[nodiscard]] SerialStatus ConvertTo(const Value& value, Char& out);
[[nodiscard]] SerialStatus ConvertTo(const Value& value, Float3& out);
[[nodiscard]] SerialStatus ConvertTo(const Value& value, Float4& out);
[[nodiscard]] SerialStatus ConvertTo(const Value& value, FloatColor& out);

namespace detail {

// Whether every value of S is exactly representable as T.
template <class S, class T>
constexpr bool WidensLosslessly() {
    if constexpr (std::same_as<S, bool> || std::same_as<T, bool>) {
        return std::same_as<S, T>;
    } else if constexpr (std::is_floating_point_v<S>) {
        return std::is_floating_point_v<T> && sizeof(S) <= sizeof(T);
    } else if constexpr (std::is_floating_point_v<T>) {
        return std::numeric_limits<S>::digits <= std::numeric_limits<T>::digits;
    } else {
        return !(std::is_signed_v<S> && std::is_unsigned_v<T>)&&std::numeric_limits<S>::digits <=
               std::numeric_limits<T>::digits;
    }
}

[[nodiscard]] SerialError TypeMismatch(std::string_view expected, const Value& found);

}  // namespace detail

template <BindableNumber T>
[[nodiscard]] SerialStatus ConvertTo(const Value& value, T& out) {
    const PrimitiveValue* primitive = UnboxPrimitive(value);
    bool converted = false;
    if (primitive != nullptr) {
        std::visit(
            [&](const auto& held) {
                using S = std::decay_t<decltype(held)>;
                if constexpr (std::is_arithmetic_v<S>) {
                    if constexpr (detail::WidensLosslessly<S, T>()) {
                        out = static_cast<T>(held);
                        converted = true;
                    }
                }
            },
            *primitive);
    }
    if (!converted) {
        constexpr bool kFloating = std::is_floating_point_v<T>;
        const std::string expected = (kFloating             ? "a "
                                      : std::is_signed_v<T> ? "a signed "
                                                            : "an unsigned ") +
                                     std::to_string(sizeof(T) * 8) + "-bit " +
                                     (kFloating ? "float" : "integer") +
                                     " (or a type that widens to it)";
        return detail::TypeMismatch(expected, value);
    }
    return {};
}

// Enumerations are stored as their underlying integer.
template <class E>
requires std::is_enum_v<E>
[[nodiscard]] SerialStatus ConvertTo(const Value& value, E& out) {
    std::underlying_type_t<E> raw{};
    if (auto converted = ConvertTo(value, raw); !converted) {
        return converted;
    }
    out = static_cast<E>(raw);
    return {};
}

// From any array or list-shaped record, converting element by element.
template <class T>
[[nodiscard]] SerialStatus ConvertTo(const Value& value, std::vector<T>& out) {
    auto items = value.AsRecord() != nullptr ? ListItems(value) : ArrayItems(value);
    if (!items) {
        return items.Error();
    }
    std::vector<T> converted;
    converted.reserve(items.Value().size());
    for (std::size_t i = 0; i < items.Value().size(); ++i) {
        T element{};
        if (auto status = ConvertTo(items.Value()[i], element); !status) {
            SerialError error = status.Error();
            error.what = "element " + std::to_string(i) + ": " + error.what;
            return error;
        }
        converted.push_back(std::move(element));
    }
    out = std::move(converted);
    return {};
}

// Reads members of one record by name. The record must outlive the binder.
class RecordBinder {
public:
    explicit RecordBinder(const ClassRecord& record) : record_(&record) {}

    // A binder over `value`, which must be a record; otherwise an error naming `what`
    // (e.g. "the settings") and what was found.
    [[nodiscard]] static SerialResult<RecordBinder> Of(const Value& value, std::string_view what);

    [[nodiscard]] const ClassRecord& Record() const { return *record_; }
    [[nodiscard]] const Value* Find(std::string_view name) const { return record_->Find(name); }
    [[nodiscard]] bool Has(std::string_view name) const { return Find(name) != nullptr; }

    // Converts member `name` into `out`. An absent member succeeds and leaves `out` as it
    // was; a member of an unsuitable type fails, naming the member and record, and also
    // leaves `out` unchanged.
    template <class T>
    [[nodiscard]] SerialStatus Read(std::string_view name, T& out) const {
        const Value* member = Find(name);
        if (member == nullptr) {
            return {};
        }
        return Convert(name, *member, out);
    }

    // Like Read, but an absent member is an error.
    template <class T>
    [[nodiscard]] SerialStatus Require(std::string_view name, T& out) const {
        const Value* member = Find(name);
        if (member == nullptr) {
            return MissingMember(name);
        }
        return Convert(name, *member, out);
    }

private:
    template <class T>
    SerialStatus Convert(std::string_view name, const Value& member, T& out) const {
        T converted{};
        if (auto status = ConvertTo(member, converted); !status) {
            return InContext(name, status.Error());
        }
        out = std::move(converted);
        return {};
    }

    [[nodiscard]] SerialError InContext(std::string_view name, SerialError error) const;
    [[nodiscard]] SerialError MissingMember(std::string_view name) const;

    const ClassRecord* record_;
};

}  // namespace engine::nrbf
