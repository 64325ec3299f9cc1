#pragma once

// One parameter value of an analytics event: a whole number, a real number, a truth value or
// a text. Converts implicitly from the usual C++ types so that events read naturally:
//     Analytics::CustomEvent("LevelFinished", {{"level", 3}, {"time", 41.5}, {"alarm", false}});

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

class AnalyticsValue {
public:
    using Storage = std::variant<std::int64_t, double, bool, std::string>;

    AnalyticsValue(bool value) : value_(value) {}
    /// Every integer type but bool; unsigned values above the int64 range are clamped to its
    /// maximum.
    template <std::integral T>
    requires(!std::same_as<T, bool>) AnalyticsValue(T value) : value_(ToInt64(value)) {}
    AnalyticsValue(double value) : value_(value) {}
    AnalyticsValue(float value) : value_(static_cast<double>(value)) {}
    /// Null is an empty text.
    AnalyticsValue(const char* value) : value_(std::string(value != nullptr ? value : "")) {}
    AnalyticsValue(std::string_view value) : value_(std::string(value)) {}
    AnalyticsValue(std::string value) : value_(std::move(value)) {}

    [[nodiscard]] const Storage& Get() const { return value_; }
    template <class T>
    [[nodiscard]] bool Is() const {
        return std::holds_alternative<T>(value_);
    }
    /// The value as written to the log: 3, 41.5, true, "text" (JSON-quoted). Real numbers that
    /// are not finite have no JSON form and are written as null.
    [[nodiscard]] std::string ToString() const;

    friend bool operator==(const AnalyticsValue&, const AnalyticsValue&) = default;

private:
    template <class T>
    static std::int64_t ToInt64(T value) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            constexpr auto kMax =
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            return value > kMax ? std::numeric_limits<std::int64_t>::max()
                                : static_cast<std::int64_t>(value);
        } else {
            return static_cast<std::int64_t>(value);
        }
    }

    Storage value_;
};

}  // namespace engine
