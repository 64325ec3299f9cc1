#pragma once

#include <string>
#include <utility>

namespace Ostrel::Character {

// One entry of a character's inventory: an item class id and how many of it
// the character holds. Keys are matched exactly and case-sensitively; the
// count may be 0 or negative (nothing bounds what callers add).
struct ItemDescriptor {
    std::string Key;
    int Count = 0;

    ItemDescriptor() = default;
    ItemDescriptor(std::string key, int count) : Key(std::move(key)), Count(count) {}

    friend bool operator==(const ItemDescriptor&, const ItemDescriptor&) = default;
};

}  // namespace Ostrel::Character
