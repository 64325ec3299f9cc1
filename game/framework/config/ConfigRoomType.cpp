/*
 * Translates between a room's key and its display title using one shared list. A RoomId holds just
 * the key and asks the configuration each time, so it keeps no copy of the title that could go
 * stale. Failed lookups turn into an empty optional or an empty string, not an error.
 */
#include "game/framework/config/ConfigRoomType.h"

#include "engine/assets/TypeRegistry.h"
#include "game/framework/config/ConfigLookup.h"

namespace Ostrel::DB {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<RoomName>("Ostrel.DB.RoomName")
        .Field("Name", &RoomName::Name)
        .Field("UId", &RoomName::UId);
    engine::RegisterType<RoomId>("Ostrel.DB.RoomId").Field("UId", &RoomId::UId);
    engine::RegisterType<ConfigRoomType>("Ostrel.DB.ConfigRoomType")
        .Field("Items", &ConfigRoomType::Items);
    return true;
}();

}  // namespace

std::optional<RoomName> RoomId::Item() const {
    if (UId.empty()) {
        return std::nullopt;
    }
    return ConfigRoomType::GetItem(UId);
}

std::string RoomId::RoomTitle() const {
    // Item() is called once and its copy kept, as each call scans the list again. A room whose own
    // Name is empty gives the same result as an unknown key.
    const std::optional<RoomName> item = Item();
    return item ? item->Name : std::string();
}

std::string ConfigRoomType::GetID(std::string_view name) {
    const auto config = Get();
    if (!config) {
        return {};
    }
    // An empty name is not turned away here, unlike an empty id in GetItem, so it would match an
    // entry with an empty Name. A failed search gives "", which GetItem in turn answers with none.
    const auto room = FirstMatch(config->Items, [&](const RoomName& r) { return r.Name == name; });
    return room ? room->UId : std::string();
}

std::optional<RoomName> ConfigRoomType::GetItem(std::string_view ids) {
    if (ids.empty()) {
        return std::nullopt;
    }
    const auto config = Get();
    if (!config) {
        return std::nullopt;
    }
    return FirstMatch(config->Items, [&](const RoomName& r) { return r.UId == ids; });
}

}  // namespace Ostrel::DB
