/*
 * Offers the level's room map to the rest of the game. Awake publishes this object through
 * IRoomMap::Link, and the first query loads the data from a path built from the scene's name.
 * Later queries reuse that result.
 */
#include "game/world/rooms/RoomManager.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<RoomManager>("RoomManager");
    return true;
}();

}  // namespace

std::string RoomManager::ResourcePath(const std::string& sceneName) {
    // A scene named Dock gives Levels/Dock/Dock_LevelRoomData.
    return "Levels/" + sceneName + "/" + sceneName + "_LevelRoomData";
}

std::shared_ptr<::LevelRoomData> RoomManager::LevelRoomData() {
    if (!loadTried_) {
        // Marked before loading, so a null result is kept as well and a level without room data is
        // not looked up again on every query.
        loadTried_ = true;
        levelRoomData_ = Load();
    }
    return levelRoomData_;
}

bool RoomManager::HasLevelRoomData() {
    return LevelRoomData() != nullptr;
}

const ILevelRoom* RoomManager::GetRoom(const engine::Vector3& position) {
    const std::shared_ptr<::LevelRoomData> data = LevelRoomData();
    return data ? data->GetRoom(position) : nullptr;
}

void RoomManager::Awake() {
    SingletonBehaviour<RoomManager>::Awake();
    IRoomMap::Link.Fill(*this);
}

std::shared_ptr<::LevelRoomData> RoomManager::Load() const {
    const engine::Scene* scene = GetGameObject().GetScene();
    if (scene == nullptr) {
        engine::Debug::LogWarningFormat("RoomManager on '{0}' is in no scene: no room data",
                                        Name());
        return nullptr;
    }
    const std::string path = ResourcePath(scene->Name());
    // Checked first because a level may have no room map; that case gets a debug message and a
    // null result.
    if (!engine::Resources::Exists(path)) {
        engine::Debug::LogDebugFormat("No room data for this level: resource '{0}' not found",
                                      path);
        return nullptr;
    }
    return engine::Resources::Load<::LevelRoomData>(path);
}
