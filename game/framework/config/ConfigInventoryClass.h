#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math/Color.h"
#include "game/framework/core/SingletonScriptableObject.h"

namespace Ostrel::DB {

// One class of inventory items (a key, a key card).
struct InventoryClass {
    std::string Name;  // display name; the pick-up text's key is "Notification/" + Name
    bool Singleton = false;
    std::string UId;  // the key doors, pick-ups and mission actions use
    engine::Color Color;
    float DurationApplication = 0.0f;  // seconds to use the key on a door
    std::string AudioName;             // sound played when the key is used
};

// The inventory item classes, resource "ConfigOstrel.DB.ConfigInventoryClass".
class ConfigInventoryClass final : public SingletonScriptableObject<ConfigInventoryClass> {
public:
    std::vector<InventoryClass> Items;

    // The asset, loaded on first use and kept; null when the resource is missing.
    [[nodiscard]] static std::shared_ptr<ConfigInventoryClass> Get() { return GetResource(); }
    // None for an empty id (without loading the asset) or a missing asset;
    // else the first class whose UId equals `ids` (exact).
    [[nodiscard]] static std::optional<InventoryClass> GetItem(std::string_view ids);
};

// Authored with the same shape as the inventory classes; no game code reads it.
class ConfigLevels final : public SingletonScriptableObject<ConfigLevels> {
public:
    std::vector<InventoryClass> Items;

    [[nodiscard]] static std::shared_ptr<ConfigLevels> Get() { return GetResource(); }
    [[nodiscard]] static std::optional<InventoryClass> GetItem(std::string_view ids);
};

}  // namespace Ostrel::DB
