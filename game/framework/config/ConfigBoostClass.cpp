/*
 * Resolves a boost's id to a copy of its record by scanning the shared configuration asset. An
 * empty id, a missing asset and an unknown id all give the same empty result, so callers cannot
 * tell them apart.
 */
#include "game/framework/config/ConfigBoostClass.h"

#include "engine/assets/TypeRegistry.h"
#include "game/framework/config/ConfigLookup.h"

namespace Ostrel::DB {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<BoostClass>("Ostrel.DB.BoostClass")
        .Field("UId", &BoostClass::UId)
        .Field("Name", &BoostClass::Name)
        .Field("Prefab", &BoostClass::Prefab)
        .Field("Icon", &BoostClass::Icon);
    engine::RegisterType<ConfigBoostClass>("Ostrel.DB.ConfigBoostClass")
        .Field("Items", &ConfigBoostClass::Items);
    return true;
}();

}  // namespace

std::optional<BoostClass> ConfigBoostClass::GetItem(std::string_view ids) {
    if (ids.empty()) {
        return std::nullopt;
    }
    const auto config = Get();
    if (!config) {
        return std::nullopt;
    }
    // The copy shares ownership of Prefab and Icon through their shared pointers, so both stay
    // alive for as long as the caller keeps the record.
    return FirstMatch(config->Items, [&](const BoostClass& b) { return b.UId == ids; });
}

}  // namespace Ostrel::DB
