/*
 * Finds the room that owns a floor position. GetRoom rounds the position to a tile, searches the
 * rooms only when that tile differs from the last one asked for, and returns a pointer into the
 * room list.
 */
#include "game/world/rooms/LevelRoomData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/TypeRegistry.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<LevelRoomTile>("LevelRoomTile")
        .Field("x", &LevelRoomTile::x)
        .Field("z", &LevelRoomTile::z);
    engine::RegisterType<LevelRoom>("LevelRoom")
        .Field("name", &LevelRoom::name)
        .Field("SnapShot", &LevelRoom::snapShot)
        .Field("isSteet", &LevelRoom::isSteet)
        .Field("tiles", &LevelRoom::tiles);
    engine::RegisterType<LevelRoomData>("LevelRoomData").Field("rooms", &LevelRoomData::rooms);
    return true;
}();

// The nearest integer to `value`, halves to even; none outside int.
std::optional<int> RoundToTile(float value) {
    // Widened to double because float cannot hold int's maximum: 2147483647 would become
    // 2147483648, and a value of that size would pass the range check and overflow the cast.
    const double rounded = std::nearbyint(static_cast<double>(value));
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<int>::min() ||
        rounded > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

}  // namespace

std::optional<LevelRoomTile> LevelRoomData::TileAt(const engine::Vector3& position) {
    const std::optional<int> x = RoundToTile(position.x);
    const std::optional<int> z = RoundToTile(position.z);
    if (!x || !z) {
        return std::nullopt;
    }
    return LevelRoomTile{*x, *z};
}

const LevelRoom* LevelRoomData::GetRoom(const engine::Vector3& position) {
    const std::optional<LevelRoomTile> tile = TileAt(position);
    if (!tile) {
        return nullptr;
    }
    // An empty cachedTile_ differs from every tile, so the first query searches. A tile without a
    // room is remembered too, as an empty cachedRoom_.
    if (cachedTile_ != tile) {
        cachedTile_ = tile;
        cachedRoom_ = Search(*tile);
    }
    // The index is checked again on each query because the list may have shrunk since the search.
    if (!cachedRoom_ || *cachedRoom_ >= rooms.size()) {
        return nullptr;
    }
    return &rooms[*cachedRoom_];
}

std::optional<std::size_t> LevelRoomData::Search(const LevelRoomTile& tile) const {
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const std::vector<LevelRoomTile>& tiles = rooms[i].tiles;
        if (std::find(tiles.begin(), tiles.end(), tile) != tiles.end()) {
            return i;
        }
    }
    return std::nullopt;
}
