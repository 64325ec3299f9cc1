#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector4.h"

// Reads and writes of shader values by property name, shared by a material's
// own tables and the run's global ones. Tables are std::map with a
// transparent comparator, so a name already present is found without making
// a string.
namespace engine::property_table {

// Sets `name` to `value`, replacing what it held.
template <class Table>
void Put(Table& table, std::string_view name, typename Table::mapped_type value) {
    if (auto it = table.find(name); it != table.end()) {
        it->second = std::move(value);
    } else {
        table.emplace(std::string(name), std::move(value));
    }
}

// The value of `name`; a name never set gives the value type's default
// (0, a zero vector, null).
template <class Table>
typename Table::mapped_type Read(const Table& table, std::string_view name) {
    auto it = table.find(name);
    return it == table.end() ? typename Table::mapped_type{} : it->second;
}

// Colours live in the vector table as their four numbers.
inline Vector4 ColorAsVector(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// The colour stored at `name` in a vector table; transparent black when
// never set.
template <class Table>
Color ReadColor(const Table& vectors, std::string_view name) {
    auto it = vectors.find(name);
    if (it == vectors.end()) {
        return Color::Clear();
    }
    const Vector4& v = it->second;
    return {v.x, v.y, v.z, v.w};
}

}  // namespace engine::property_table
