/*
 * Keeps item counts per key in a plain list that is searched linearly. Add creates missing
 * entries, while Remove lowers a count but leaves the entry in place, so an entry with count 0
 * means the same to Contain as no entry. Sums are formed in long long and go through Clamped
 * before they are stored.
 */
#include "game/characters/interaction/Inventory.h"

#include <algorithm>
#include <limits>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace Ostrel::Character {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ItemDescriptor>("Ostrel.Character.ItemDescriptor")
        .Field("Key", &ItemDescriptor::Key, engine::kAuthored | engine::kSaved)
        .Field("Count", &ItemDescriptor::Count, engine::kAuthored | engine::kSaved);
    engine::RegisterType<Inventory>("Ostrel.Character.Inventory")
        .Base<engine::Behaviour>()
        .Field("Items", &Inventory::Items, engine::kAuthored | engine::kSaved);
    return true;
}();

}  // namespace

void Inventory::Add(const std::string& id, int amount) {
    ItemDescriptor* entry = Find(id);
    if (entry == nullptr) {
        // Growing the list may move its entries, so pointers obtained from Find earlier must not
        // be used after an Add.
        entry = &Items.emplace_back(id, 0);
    }
    entry->Count = Clamped(static_cast<long long>(entry->Count) + amount, id);
}

bool Inventory::Remove(const std::string& itemIds, int value) {
    ItemDescriptor* entry = Find(itemIds);
    if (entry == nullptr) {
        return false;
    }
    // Removing more than there is still succeeds: 3 minus 5 stores 0 and returns true. A negative
    // value raises the count, which is why this branch is clamped too.
    if (value < entry->Count) {
        entry->Count = Clamped(static_cast<long long>(entry->Count) - value, itemIds);
    } else {
        entry->Count = 0;
    }
    return true;
}

bool Inventory::Contain(const std::string& itemIds) const {
    const ItemDescriptor* entry = Find(itemIds);
    return entry != nullptr && entry->Count > 0;
}

ItemDescriptor* Inventory::Find(const std::string& key) {
    // If a key occurs twice, only its first entry is read or changed.
    auto it = std::find_if(Items.begin(), Items.end(),
                           [&key](const ItemDescriptor& item) { return item.Key == key; });
    return it == Items.end() ? nullptr : &*it;
}

const ItemDescriptor* Inventory::Find(const std::string& key) const {
    // The cast is sound because the other overload only reads the list, and the result is const
    // again.
    return const_cast<Inventory*>(this)->Find(key);
}

int Inventory::Clamped(long long wide, const std::string& key) const {
    constexpr long long kMin = std::numeric_limits<int>::min();
    constexpr long long kMax = std::numeric_limits<int>::max();
    if (wide >= kMin && wide <= kMax) {
        return static_cast<int>(wide);
    }
    engine::Debug::LogWarningFormat(
        "Inventory of {0}: the count of item \"{1}\" is past the int range; kept at {2}",
        GetGameObject().Name(), key, wide < kMin ? kMin : kMax);
    // Adding 5 to a count at the int maximum keeps the maximum instead of wrapping to a negative
    // number.
    return static_cast<int>(std::clamp(wide, kMin, kMax));
}

}  // namespace Ostrel::Character
