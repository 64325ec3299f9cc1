#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// 64-bit FNV-1a over bytes: the key of cached navigation meshes and the checksum of their
// files. Not for anything that must resist a deliberate collision.
class NavHash {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
        }
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    [[nodiscard]] std::uint64_t Hash() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace engine
