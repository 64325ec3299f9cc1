/*
 * Keeps AudioClipName as the single record of the current theme. Start and OnLoad both play it
 * through one coroutine that waits for loading to end, while Update rewrites it when the player's
 * room maps to another theme and plays the new one at once.
 */
#include "game/framework/audio/LevelTheme.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/audio/IAudioCharacter.h"
#include "game/framework/audio/IRoomMap.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/save/SaveManager.h"
#include "game/framework/save/SerializationGate.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<RoomAudio>("RoomAudio")
        .Field("Room", &RoomAudio::Room)
        .Field("Audio", &RoomAudio::Audio);
    engine::RegisterType<LevelTheme>("LevelTheme")
        .Base<engine::Behaviour>()
        .Field("AudioClipName", &LevelTheme::AudioClipName, engine::kAuthored | engine::kSaved)
        .Field("RoomsAudio", &LevelTheme::RoomsAudio);
    return true;
}();

}  // namespace

void LevelTheme::Awake() {
    if (GetComponent<SerializationGate>() == nullptr) {
        GetGameObject().AddComponent<SerializationGate>();
    }
    // Pause and volume belong to the listener as a whole, not to this scene, so they outlive a
    // level unless reset.
    engine::AudioListener::SetPause(false);
    engine::AudioListener::SetVolume(1);
}

void LevelTheme::Start() {
    RestartPlay();
}

void LevelTheme::OnLoad() {
    RestartPlay();
}

void LevelTheme::RestartPlay() {
    // One wait at a time: a restore during the start's wait plays once.
    StopRoutine(play_);
    play_ = StartRoutine(PlayWhenLoaded());
}

engine::Routine LevelTheme::PlayWhenLoaded() {
    while (Ostrel::GameSave::SaveManager::IsLoading) {
        co_await engine::NextFrame{};
    }
    // The name is read after the wait, so a value restored during loading is the one played.
    SoundManager::PlayTheme(AudioClipName);
}

void LevelTheme::Update() {
    if (!ApplicationManager::InGame()) {
        return;
    }
    IRoomMap* map = IRoomMap::Instance();
    const engine::Component* player = IAudioCharacter::LocalPlayer();
    if (map == nullptr || player == nullptr) {
        return;
    }
    const ILevelRoom* room = map->GetRoom(player->GetTransform().Position());
    // Outside every room the current theme goes on, as it does in a room the table does not list.
    if (room == nullptr) {
        return;
    }
    // With two entries for one room the later decides. Applying each in
    // turn would restart the theme every frame the player stands there.
    const RoomAudio* chosen = nullptr;
    for (const RoomAudio& entry : RoomsAudio) {
        if (entry.Room == room->RoomName()) {
            chosen = &entry;
        }
    }
    // Comparing names keeps the music running between two rooms that share a theme; only a
    // different name restarts playback.
    if (chosen != nullptr && AudioClipName != chosen->Audio) {
        AudioClipName = chosen->Audio;
        SoundManager::PlayTheme(AudioClipName);
    }
}
