#pragma once

#include <memory>
#include <string>

#include "engine/core/math/Vector3.h"
#include "game/framework/core/Seam.h"

namespace engine {
class AudioMixerSnapshot;
}

// What the sound components read of one room of a level's room map. The
// world subsystem's LevelRoom implements it.
class ILevelRoom {
public:
    virtual ~ILevelRoom() = default;
    // The room's name, compared exactly with the theme table's room names.
    [[nodiscard]] virtual const std::string& RoomName() const = 0;
    // The mixer snapshot of the room; null when it has none.
    [[nodiscard]] virtual std::shared_ptr<engine::AudioMixerSnapshot> SnapShot() const = 0;
    // A street: steps there make water ripples.
    [[nodiscard]] virtual bool IsSteet() const = 0;
};

// What the sound components need of the level's room manager: whether the
// level has room data, and the room at a position. The world subsystem's
// RoomManager implements it and fills the seam while it exists.
class IRoomMap {
public:
    virtual ~IRoomMap() = default;

    // The level's room map asset was found (it may be absent).
    [[nodiscard]] virtual bool HasLevelRoomData() = 0;
    // The room owning the map tile at the position's x and z rounded to the
    // nearest integers (height ignored); null outside every room or without
    // room data. The pointer is valid until the map is changed or destroyed;
    // callers read it at once.
    [[nodiscard]] virtual const ILevelRoom* GetRoom(const engine::Vector3& position) = 0;

    // The level's room manager, once per level: RoomManager::Awake fills it
    // (the world subsystem; tests may fill it with a fake room map). It reads
    // as unfilled once the filler is destroyed. Unfilled, there are no rooms:
    // no room snapshots, the level theme keeps its music, no water ripples.
    static constinit inline Seam<IRoomMap> Link{
        "IRoomMap::Link", "no rooms: no room snapshots or room music, no water ripples"};

    // The room manager, or null while the seam is unfilled.
    [[nodiscard]] static IRoomMap* Instance() { return Link.Get(); }
};
