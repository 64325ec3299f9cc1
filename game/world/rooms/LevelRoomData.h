#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/math/Vector3.h"
#include "game/world/rooms/LevelRoom.h"

// A level's room map on a 1 m grid: a configuration asset (type
// "LevelRoomData", resource "Levels/<scene>/<scene>_LevelRoomData", read by
// RoomManager), authored as
//
//   {"type": "LevelRoomData", "fields": {"rooms": [
//       {"name": "Lobby", "SnapShot": "Audio/Main_mixer/Inside", "isSteet": false,
//        "tiles": [{"x": 0, "z": 0}, {"x": 1, "z": 0}]}]}}
//
// Malformed fields are warnings naming the file (the resource loader's);
// the field keeps its default.
class LevelRoomData final : public engine::Asset {
public:
    // In map order: the first room that lists a tile owns it.
    std::vector<LevelRoom> rooms;

    // The tile of a point of the floor: its x and z rounded to the nearest
    // integers, halves to even (0.5 is tile 0, 1.5 tile 2, -0.5 tile 0); the
    // height plays no part. None when x or z is not a finite number within
    // the range of int.
    [[nodiscard]] static std::optional<LevelRoomTile> TileAt(const engine::Vector3& position);

    // The room owning the tile at `position` (TileAt): the first room of
    // `rooms` listing that tile, or null (outside every room, or no tile).
    // The last answer is kept with its tile and given again, without a
    // search, while the same tile is asked for; another tile searches anew.
    // So a change of `rooms` after a query is seen from the first query of
    // another tile on; until then the kept answer stands (a kept room that
    // the list no longer holds reads as null). The pointer is valid until
    // `rooms` changes or the asset is destroyed.
    [[nodiscard]] const LevelRoom* GetRoom(const engine::Vector3& position);

private:
    [[nodiscard]] std::optional<std::size_t> Search(const LevelRoomTile& tile) const;

    // The tile of the last query and the index in `rooms` of its answer
    // (none: no room); no tile before the first query.
    std::optional<LevelRoomTile> cachedTile_;
    std::optional<std::size_t> cachedRoom_;
};
