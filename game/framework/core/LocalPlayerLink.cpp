/*
 * Asks the player anew on each call, so no position is cached.
 */
#include "game/framework/core/LocalPlayerLink.h"

std::optional<engine::Vector3> LocalPlayerLink::Position() {
    if (const ILocalPlayer* player = Get()) {
        return player->PlayerPosition();
    }
    return std::nullopt;
}
