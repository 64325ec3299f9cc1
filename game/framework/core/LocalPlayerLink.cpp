#include "game/framework/core/LocalPlayerLink.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

void LocalPlayerLink::Register(engine::Component& player) {
    if (dynamic_cast<ILocalPlayer*>(&player) == nullptr) {
        engine::Debug::LogErrorFormat("{0}: only a local player's character can be registered",
                                      player.GetGameObject().Name());
        return;
    }
    player_ = engine::Ref<engine::Component>(&player);
}

ILocalPlayer* LocalPlayerLink::Get() {
    return dynamic_cast<ILocalPlayer*>(player_.Get());
}

std::optional<engine::Vector3> LocalPlayerLink::Position() {
    if (ILocalPlayer* player = Get()) {
        return player->PlayerPosition();
    }
    return std::nullopt;
}

void LocalPlayerLink::ResetForTests() {
    player_.Reset();
}
