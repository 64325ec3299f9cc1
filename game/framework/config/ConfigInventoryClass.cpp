/*
 * Serves two configuration assets that hold lists of the same record type, with one shared lookup
 * by id. Each public GetItem only picks the asset; the template does the checks and the scan, and
 * hands back a copy that does not depend on the asset afterwards.
 */
#include "game/framework/config/ConfigInventoryClass.h"

#include "engine/assets/TypeRegistry.h"
#include "game/framework/config/ConfigLookup.h"

namespace Ostrel::DB {

namespace {

const bool kRegistered = [] {
    // Registered once, since both configurations below use this type for their Items.
    engine::RegisterType<InventoryClass>("Ostrel.DB.InventoryClass")
        .Field("Name", &InventoryClass::Name)
        .Field("Singleton", &InventoryClass::Singleton)
        .Field("UId", &InventoryClass::UId)
        .Field("Color", &InventoryClass::Color)
        .Field("DurationApplication", &InventoryClass::DurationApplication)
        .Field("AudioName", &InventoryClass::AudioName);
    engine::RegisterType<ConfigInventoryClass>("Ostrel.DB.ConfigInventoryClass")
        .Field("Items", &ConfigInventoryClass::Items);
    engine::RegisterType<ConfigLevels>("Ostrel.DB.ConfigLevels")
        .Field("Items", &ConfigLevels::Items);
    return true;
}();

// Config must offer a static Get() whose result tests false when there is no asset, and an Items
// list of InventoryClass. The empty id is rejected before Get(), so an unset key neither loads the
// asset nor matches an entry whose UId is empty.
template <class Config>
std::optional<InventoryClass> ItemOf(std::string_view ids) {
    if (ids.empty()) {
        return std::nullopt;
    }
    const auto config = Config::Get();
    if (!config) {
        return std::nullopt;
    }
    return FirstMatch(config->Items, [&](const InventoryClass& c) { return c.UId == ids; });
}

}  // namespace

std::optional<InventoryClass> ConfigInventoryClass::GetItem(std::string_view ids) {
    return ItemOf<ConfigInventoryClass>(ids);
}

std::optional<InventoryClass> ConfigLevels::GetItem(std::string_view ids) {
    return ItemOf<ConfigLevels>(ids);
}

}  // namespace Ostrel::DB
