#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/core/SingletonScriptableObject.h"

namespace Ostrel::DB {

// A room's display title and its key.
struct RoomName {
    std::string Name;
    std::string UId;
};

// A reference to a RoomName by key, kept by each room of a level's room map.
struct RoomId {
    std::string UId;

    // None for an empty key; else ConfigRoomType::GetItem(UId).
    [[nodiscard]] std::optional<RoomName> Item() const;
    // The room's title, or "" when there is no such room.
    [[nodiscard]] std::string RoomTitle() const;
};

// The room names of all levels, resource "ConfigOstrel.DB.ConfigRoomType".
class ConfigRoomType final : public SingletonScriptableObject<ConfigRoomType> {
public:
    std::vector<RoomName> Items;

    [[nodiscard]] static std::shared_ptr<ConfigRoomType> Get() { return GetResource(); }
    // The UId of the first entry whose Name equals `name`, else "".
    [[nodiscard]] static std::string GetID(std::string_view name);
    // None for an empty id (without loading) or a missing asset; else the
    // first entry whose UId equals `ids`.
    [[nodiscard]] static std::optional<RoomName> GetItem(std::string_view ids);
};

}  // namespace Ostrel::DB
