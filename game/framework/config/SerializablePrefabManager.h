#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Template.h"
#include "game/framework/core/SingletonScriptableObject.h"

namespace Ostrel::DB {

// An object template that can be re-created by a stable id.
struct StoredItem {
    std::string Name;
    std::string ID;
    std::shared_ptr<engine::Template> Item;
};

// The table of re-creatable templates, resource
// "ConfigOstrel.DB.SerializablePrefabManager", indexed by id once.
class SerializablePrefabManager final
    : public SingletonScriptableObject<SerializablePrefabManager> {
public:
    std::vector<StoredItem> Items;

    // The template stored under `ID` (the index is built when missing), or
    // null when there is none.
    [[nodiscard]] static std::shared_ptr<engine::Template> AquireItem(std::string_view ID);
    // Rebuilds the index.
    static void LoadCache();
    // Builds the index when it is missing or `forced`: every item in list
    // order, by ID. A later item with an ID already indexed is not taken and
    // is an error in the log naming both; a missing asset gives an empty index.
    static void FillCache(bool forced);

    // Forgets the asset and the index (tests).
    static void ResetCacheForTests();

private:
    static std::optional<std::map<std::string, std::shared_ptr<engine::Template>, std::less<>>>&
    Cached();
};

}  // namespace Ostrel::DB
