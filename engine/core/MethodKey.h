#pragma once

#include <array>
#include <cstring>

namespace engine::detail {

// The bytes of a member-function pointer, so that callbacks made from the same object and
// member function compare equal (events remove them by that pair, delegates compare by it).
// Member pointers have no ordering and differ in size between kinds of class; their bytes,
// zero-padded to the largest size, give one comparable key.
using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

template <class M>
[[nodiscard]] MethodKey KeyOfMethod(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey), "member pointer larger than expected");
    MethodKey key{};
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
}

}  // namespace engine::detail
