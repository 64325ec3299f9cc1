#pragma once

#include <cstdint>
#include <typeinfo>
#include <unordered_map>

namespace engine {

// dynamic_cast<T*>(object), answered from a table kept per T and per
// dynamic type. Looking a component up by type casts every component of an
// object, and a dynamic_cast that fails walks the type's bases comparing
// type names each time; the answer depends only on the dynamic type, so it
// is found once and kept. Where T is a base reached by a static cast that
// gives the same pointer the cast is static, otherwise it stays dynamic.
// A null object gives null. Each thread keeps its own tables.
template <class T, class From>
[[nodiscard]] T* TypeCast(From* object) {
    if (object == nullptr) {
        return nullptr;
    }
    enum class Kind : std::uint8_t { None, Static, Dynamic };
    thread_local std::unordered_map<const std::type_info*, Kind> known;
    const std::type_info* type = &typeid(*object);
    auto it = known.find(type);
    if (it == known.end()) {
        T* exact = dynamic_cast<T*>(object);
        Kind kind = exact == nullptr ? Kind::None : Kind::Dynamic;
        if constexpr (requires { static_cast<T*>(object); }) {
            if (exact != nullptr && static_cast<T*>(object) == exact) {
                kind = Kind::Static;
            }
        }
        it = known.emplace(type, kind).first;
    }
    switch (it->second) {
        case Kind::None:
            return nullptr;
        case Kind::Static:
            if constexpr (requires { static_cast<T*>(object); }) {
                return static_cast<T*>(object);
            }
            [[fallthrough]];
        case Kind::Dynamic:
            break;
    }
    return dynamic_cast<T*>(object);
}

}  // namespace engine
