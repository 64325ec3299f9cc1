#pragma once

// Outcome of the serialization facility's operations: a value or an error that
// says what was expected, where in the input (byte offset) and in which file.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// What went wrong while reading or writing stored data.
struct SerialError {
    SerialError() = default;
    explicit SerialError(std::string what, std::optional<std::size_t> offset = std::nullopt,
                         std::string file = {})
        : what(std::move(what)), offset(offset), file(std::move(file)) {}

    // What was expected and what was found instead, e.g. "expected a record type, found 0x63".
    std::string what;
    // Byte offset into the input where the problem was detected; empty when the failure
    // is not about a position in a byte stream (file system errors, model type checks).
    std::optional<std::size_t> offset;
    // The file the input came from, when the caller named one.
    std::string file;

    // "file: at byte N: what", leaving out the parts that are unknown.
    [[nodiscard]] std::string Message() const;
};

// A value of type T or a SerialError. Accessing Value() of a failed result, or
// Error() of a successful one, throws std::bad_variant_access (a caller's bug,
// never undefined behaviour).
template <class T>
class [[nodiscard]] SerialResult {
public:
    SerialResult(T value) : data_(std::in_place_index<0>, std::move(value)) {}
    SerialResult(SerialError error) : data_(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool Ok() const { return data_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    [[nodiscard]] const T& Value() const& { return std::get<0>(data_); }
    [[nodiscard]] T& Value() & { return std::get<0>(data_); }
    [[nodiscard]] T&& Value() && { return std::get<0>(std::move(data_)); }
    [[nodiscard]] const SerialError& Error() const { return std::get<1>(data_); }

private:
    std::variant<T, SerialError> data_;
};

// Success or a SerialError.
template <>
class [[nodiscard]] SerialResult<void> {
public:
    SerialResult() = default;
    SerialResult(SerialError error) : error_(std::move(error)) {}

    [[nodiscard]] bool Ok() const { return !error_.has_value(); }
    explicit operator bool() const { return Ok(); }
    [[nodiscard]] const SerialError& Error() const { return error_.value(); }

private:
    std::optional<SerialError> error_;
};

using SerialStatus = SerialResult<void>;

}  // namespace engine
