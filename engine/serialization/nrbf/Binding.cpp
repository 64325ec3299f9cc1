/*
 * Turns stored values into C++ values and labels what goes wrong. The ConvertTo overloads write
 * `out` only on success and otherwise return an error that leaves it alone. RecordBinder first
 * makes sure that it has a record; its conversions then run member by member, with the member and
 * record names added to their errors.
 */
#include "engine/serialization/nrbf/Binding.h"

namespace engine::nrbf {

namespace detail {

SerialError TypeMismatch(std::string_view expected, const Value& found) {
    return SerialError{"expected " + std::string(expected) + ", found " + found.Describe()};
}

}  // namespace detail

namespace {

// A shape reader's result into `out`, which stays as it was on failure.
template <class T>
SerialStatus Store(SerialResult<T> read, T& out) {
    if (!read) {
        return read.Error();
    }
    out = std::move(read).Value();
    return {};
}

}  // namespace

// Numbers are not taken as truth values: an Int32 of 1 fails here, while a boxed Boolean is
// unwrapped first.
SerialStatus ConvertTo(const Value& value, bool& out) {
    const PrimitiveValue* primitive = UnboxPrimitive(value);
    const bool* held = primitive ? std::get_if<bool>(primitive) : nullptr;
    if (held == nullptr) {
        return detail::TypeMismatch("Boolean", value);
    }
    out = *held;
    return {};
}

SerialStatus ConvertTo(const Value& value, std::string& out) {
    const std::string* held = value.AsString();
    if (held == nullptr) {
        return detail::TypeMismatch("a string", value);
    }
    out = *held;
    return {};
}

SerialStatus ConvertTo(const Value& value, std::optional<std::string>& out) {
    // Null counts as success and clears `out`, where the plain string overload above reports it as
    // a mismatch.
    if (value.IsNull()) {
        out.reset();
        return {};
    }
    const std::string* held = value.AsString();
    if (held == nullptr) {
        return detail::TypeMismatch("a string or null", value);
    }
    out = *held;
    return {};
}

// Only a stored Char matches: neither a number nor a one-letter string converts.
SerialStatus ConvertTo(const Value& value, Char& out) {
    const PrimitiveValue* primitive = UnboxPrimitive(value);
    const Char* held = primitive ? std::get_if<Char>(primitive) : nullptr;
    if (held == nullptr) {
        return detail::TypeMismatch("Char", value);
    }
    out = *held;
    return {};
}

SerialStatus ConvertTo(const Value& value, Float3& out) {
    return Store(ReadFloat3(value), out);
}

SerialStatus ConvertTo(const Value& value, Float4& out) {
    return Store(ReadFloat4(value), out);
}

SerialStatus ConvertTo(const Value& value, FloatColor& out) {
    return Store(ReadFloatColor(value), out);
}

SerialResult<RecordBinder> RecordBinder::Of(const Value& value, std::string_view what) {
    const ClassRecord* record = value.AsRecord();
    if (record == nullptr) {
        return SerialError{"expected " + std::string(what) + " as a record, found " +
                           value.Describe()};
    }
    return RecordBinder(*record);
}

SerialError RecordBinder::InContext(std::string_view name, SerialError error) const {
    // Outer context goes in front, so a bad list entry reads "member 'sizes' of record Box:
    // element 2: expected ...". The offset and file of the incoming error are kept.
    error.what =
        "member '" + std::string(name) + "' of record " + record_->className + ": " + error.what;
    return error;
}

SerialError RecordBinder::MissingMember(std::string_view name) const {
    return SerialError{"record " + record_->className + " has no member '" + std::string(name) +
                       "'"};
}

}  // namespace engine::nrbf
