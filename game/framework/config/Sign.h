#pragma once

// A one-value wrapper record. It converts back to its value implicitly, with
// a log line each time, and to bool as "the wrapper exists".

#include <utility>

#include "engine/core/Debug.h"

template <class T>
class Sign {
public:
    Sign() = default;
    Sign(T value) : _Value(std::move(value)) {}  // NOLINT: implicit by design

    [[nodiscard]] const T& Value() const { return _Value; }
    void SetValue(T value) { _Value = std::move(value); }

    operator T() const {  // NOLINT: implicit by design
        engine::Debug::Log("из sign");
        return _Value;
    }

    T _Value{};
};

// A wrapper that exists converts to true.
template <class T>
[[nodiscard]] bool Exists(const Sign<T>* sign) {
    return sign != nullptr;
}
