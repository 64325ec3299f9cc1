/*
 * Polls the player's room every frame and starts a mixer transition only when the room's snapshot
 * differs from the remembered one, so a transition is not restarted while the player stays put.
 */
#include "game/framework/audio/AudioSnapManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "game/framework/audio/IAudioCharacter.h"
#include "game/framework/audio/IRoomMap.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AudioSnapManager>("AudioSnapManager")
        .Base<engine::Behaviour>()
        .Field("Mixer", &AudioSnapManager::Mixer)
        .Field("DefaultSnapShot", &AudioSnapManager::DefaultSnapShot)
        .Field("Duration", &AudioSnapManager::Duration);
    return true;
}();

}  // namespace

void AudioSnapManager::Update() {
    IRoomMap* map = IRoomMap::Instance();
    if (map == nullptr || !map->HasLevelRoomData()) {
        return;
    }
    const engine::Component* player = IAudioCharacter::LocalPlayer();
    if (player == nullptr) {
        return;
    }
    const ILevelRoom* room = map->GetRoom(player->GetTransform().Position());
    if (room == nullptr) {
        return;
    }
    std::shared_ptr<engine::AudioMixerSnapshot> snapshot = room->SnapShot();
    if (snapshot == RoomSnapShot) {
        return;
    }
    // Stored before the mixer check, so a missing mixer logs once per snapshot change instead of
    // every frame.
    RoomSnapShot = std::move(snapshot);
    if (!Mixer) {
        engine::Debug::LogError("не установлен mixer");
        return;
    }
    // A null snapshot is remembered too: going from a room with snapshot A through one without and
    // back starts the transition to A again.
    if (RoomSnapShot) {
        Mixer->TransitionTo(*RoomSnapShot, Duration);
    }
}
