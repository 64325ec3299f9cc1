#pragma once

#include <memory>
#include <string>

#include "engine/core/math/Vector3.h"
#include "game/framework/audio/IRoomMap.h"
#include "game/framework/core/SingletonBehaviour.h"
#include "game/world/rooms/LevelRoomData.h"

// The level scene's one room manager, reached through Instance(): it holds
// the level's room map and answers which room a point lies in. It fills the
// framework's IRoomMap::Link seam when it is created, for the sound
// components (room snapshots, room music, water ripples); the seam reads as
// unfilled once the manager is destroyed. Main thread only.
class RoomManager final : public SingletonBehaviour<RoomManager>, public IRoomMap {
public:
    // The level's room manager (not IRoomMap's seam accessor).
    using SingletonBehaviour<RoomManager>::Instance;

    // The resource of a scene's room map: "Levels/" + scene + "/" + scene +
    // "_LevelRoomData".
    [[nodiscard]] static std::string ResourcePath(const std::string& sceneName);

    // The room map of the scene that holds the manager's object, loaded on
    // the first call from ResourcePath and kept. Null when the resource is
    // absent (logged once, at debug level: a level may have no rooms), not
    // a room map, or unreadable (the loader's warning names the file); the
    // load is not tried again.
    [[nodiscard]] std::shared_ptr<::LevelRoomData> LevelRoomData();

    // IRoomMap: whether the room map was found, and the room at a position
    // (LevelRoomData::GetRoom); null without a map.
    [[nodiscard]] bool HasLevelRoomData() override;
    [[nodiscard]] const ILevelRoom* GetRoom(const engine::Vector3& position) override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;

private:
    [[nodiscard]] std::shared_ptr<::LevelRoomData> Load() const;

    std::shared_ptr<::LevelRoomData> levelRoomData_;
    bool loadTried_ = false;
};
