#pragma once

#include <memory>
#include <string>

#include "engine/core/math/Vector3.h"
#include "game/framework/audio/RegisteredComponent.h"

namespace engine {
class AudioMixerSnapshot;
}

// What the sound components read of one room of a level's room map. The
// world subsystem's rooms implement it.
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
// room manager implements it and registers itself with Register while it
// exists; Instance() is then the level's one room manager.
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

    // The registered room manager; null when none is registered or it was
    // destroyed.
    [[nodiscard]] static IRoomMap* Instance() { return RegisteredComponent<IRoomMap>::Get(); }
    // The room manager component (which must also be an IRoomMap); null
    // clears the registration.
    static void Register(engine::Component* roomManager) {
        RegisteredComponent<IRoomMap>::Set(roomManager);
    }
};
