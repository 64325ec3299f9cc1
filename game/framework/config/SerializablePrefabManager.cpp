/*
 * Hands out templates by id from a map built once from the configuration asset's list. The first
 * request fills the map and later ones reuse it, so edits to the list show up only after
 * LoadCache() rebuilds it. An optional around the map separates "not built yet" from "built but
 * empty".
 */
#include "game/framework/config/SerializablePrefabManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"

namespace Ostrel::DB {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<StoredItem>("Ostrel.DB.StoredItem")
        .Field("Name", &StoredItem::Name)
        .Field("ID", &StoredItem::ID)
        .Field("Item", &StoredItem::Item);
    engine::RegisterType<SerializablePrefabManager>("Ostrel.DB.SerializablePrefabManager")
        .Field("Items", &SerializablePrefabManager::Items);
    return true;
}();

}  // namespace

std::optional<std::map<std::string, std::shared_ptr<engine::Template>, std::less<>>>&
SerializablePrefabManager::Cached() {
    static std::optional<std::map<std::string, std::shared_ptr<engine::Template>, std::less<>>>
        cached;
    return cached;
}

std::shared_ptr<engine::Template> SerializablePrefabManager::AquireItem(std::string_view ID) {
    FillCache(false);
    // The transparent comparator std::less<> allows the search by string_view without building a
    // string. An id stored with a null template gives null too, just like an unknown id.
    const auto found = Cached()->find(ID);
    return found == Cached()->end() ? nullptr : found->second;
}

void SerializablePrefabManager::LoadCache() {
    FillCache(true);
}

void SerializablePrefabManager::FillCache(bool forced) {
    auto& cached = Cached();
    if (cached && !forced) {
        return;
    }
    // Emplacing first drops any old entries and marks the index as built. If the asset is then
    // missing, the empty index stays, and AquireItem does not try again until a forced fill.
    cached.emplace();
    const auto table = GetResource();
    if (!table) {
        return;
    }
    for (const StoredItem& item : table->Items) {
        // emplace leaves an existing entry alone, and `at` then points to the earlier one, whose
        // template may be null.
        const auto [at, added] = cached->emplace(item.ID, item.Item);
        if (!added) {
            engine::Debug::LogError("Prefab manager encountered duplicate prefab IDs: " +
                                    item.Name + " is conflicting with " +
                                    (at->second ? at->second->Name() : std::string("nothing")));
        }
    }
}

void SerializablePrefabManager::ResetCacheForTests() {
    // Both must go: an index left behind would keep answering with templates of the old asset.
    Cached().reset();
    ResetForTests();
}

}  // namespace Ostrel::DB
