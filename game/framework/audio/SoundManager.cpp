/*
 * Routes play and stop requests to sound players. A request by name takes its record from
 * SoundConfig, gets a player from the pool or from a dedicated slot, and hands it the record; the
 * player does the fading and playing. The pool and _ActivePlayers are tied together: handing out a
 * player locks it and drops its keys, so a key must be added after the hand-out. Theme and alert
 * are coupled too, as the alert's state decides whether a new theme starts or is only prepared.
 */
#include "game/framework/audio/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/framework/audio/PhraseSource.h"
#include "game/framework/audio/SoundConfig.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<SoundManager>("SoundManager").Base<engine::Behaviour>();
    return true;
}();

// The global pause fade's clock, as the players' fades count it.
constexpr float kPauseFadeClock = SoundPlayer::ThemeFadeTime;
// FloatToDB returns this value and DBToFloat tests for it by exact equality, so both must keep
// using the same constant.
constexpr float kSilenceDecibels = -80.0f;

}  // namespace

// The function-local static is constructed on first use, so it does not depend on the order in
// which other files' statics are initialised.
engine::Ref<SoundManager>& SoundManager::instance() {
    static engine::Ref<SoundManager> held;
    return held;
}

SoundManager* SoundManager::Instance() {
    if (SoundManager* current = instance().Get()) {
        return current;
    }
    engine::World* world = engine::World::CurrentOrNull();
    if (destroyed || world == nullptr) {
        return nullptr;
    }
    engine::GameObject& object = world->CreateGameObject("SoundManager", &world->PersistentScene());
    return &object.AddComponent<SoundManager>();
}

void SoundManager::ResetForTests() {
    instance().Reset();
    destroyed = false;
}

// Keeps the first manager: a second one that wakes leaves the reference alone, and its destruction
// does not set `destroyed`, as OnDestroy first compares the reference with itself.
void SoundManager::Awake() {
    if (!instance()) {
        instance() = engine::Ref<SoundManager>(this);
    }
}

void SoundManager::OnDestroy() {
    if (instance().Get() == this) {
        instance().Reset();
        destroyed = true;
    }
}

const AudioClipConfig* SoundManager::FindRecord(std::string_view name) {
    const std::shared_ptr<SoundConfig> config = SoundConfig::Instance();
    // The local shared_ptr ends here, so the returned pointer relies on the configuration staying
    // loaded for the run.
    return config ? config->GetClip(name) : nullptr;
}

SoundPlayer& SoundManager::GetAvailableSoundPlayer() {
    SoundPlayer* chosen = nullptr;
    // Takes the first idle player; the pool grows only when this finds none. Empty references are
    // skipped here and removed in Cleanup.
    for (const engine::Ref<SoundPlayer>& pooled : _PlayerPool) {
        if (SoundPlayer* player = pooled.Get(); player != nullptr && player->isAvailable()) {
            chosen = player;
            break;
        }
    }
    if (chosen == nullptr) {
        chosen = &SoundPlayer::Instantiate(&GetTransform());
        _PlayerPool.emplace_back(chosen);
    }
    // PlayPhrase may have left the player under another object.
    if (chosen->GetTransform().Parent() != &GetTransform()) {
        chosen->GetTransform().SetParent(&GetTransform());
    }
    // The player's old key, if any, dies with the sound it named.
    std::erase_if(_ActivePlayers,
                  [chosen](const ClipPlayerPair& pair) { return pair.Player == chosen; });
    // Until its source starts, the player does not count as playing. Without the lock, a second
    // request in that gap could be given the same player. SoundPlayer::Play clears it.
    chosen->isLocked = true;
    return *chosen;
}

// Dedicated players stay out of _PlayerPool, so ordinary sounds cannot take them. A slot whose
// reference has gone empty gets a new player.
SoundPlayer& SoundManager::Dedicated(engine::Ref<SoundPlayer>& slot, const char* name) {
    if (SoundPlayer* player = slot.Get()) {
        return *player;
    }
    SoundPlayer& made = SoundPlayer::Instantiate(&GetTransform());
    made.GetGameObject().SetName(name);
    slot = engine::Ref<SoundPlayer>(made);
    return made;
}

void SoundManager::Play3DSound(std::string_view name, const engine::Vector3& position, int SourceID,
                               float duration) {
    Play3DSound(FindRecord(name), position, SourceID, duration);
}

void SoundManager::Play3DSound(const AudioClipConfig* record, const engine::Vector3& position,
                               int SourceID, float duration) {
    (void)duration;  // accepted for the callers; the start delay is the record's own
    SoundManager* manager = Instance();
    if (manager == nullptr || record == nullptr) {
        return;
    }
    manager->StartRoutine(manager->Sound3DTask(*record, position, SourceID, 1));
}

engine::Routine SoundManager::Sound3DTask(AudioClipConfig record, engine::Vector3 position,
                                          int SourceID, float duration) {
    const float wait = record.StartOffset * duration;
    if (wait > 0.01f) {
        co_await engine::WaitForSeconds(wait);
    }
    // Chosen after the wait, so a delayed sound holds no locked player meanwhile. Keying must come
    // second: GetAvailableSoundPlayer erases the player's keys and would take the new one with
    // them.
    SoundPlayer& player = GetAvailableSoundPlayer();
    KeySound({record.Name, SourceID}, player);
    player.Play3DSound(record, position);
}

// Keeps one pair for a key by replacing its player in place. If ("Hum", 7) loops on player A and
// is played again on B, A fades out and the pair then refers to B.
void SoundManager::KeySound(const SoundKey& key, SoundPlayer& player) {
    for (ClipPlayerPair& pair : _ActivePlayers) {
        if (pair.PlayerID != key) {
            continue;
        }
        // A loop under the old player would sound until the scene changes,
        // with nothing left to stop it by.
        SoundPlayer* previous = pair.Player.Get();
        if (previous != nullptr && previous != &player && previous->isPlaying() &&
            previous->AudioSource()->Loop()) {
            previous->Stop(-1);
        }
        pair.Player = engine::Ref<SoundPlayer>(player);
        return;
    }
    _ActivePlayers.push_back({key, engine::Ref<SoundPlayer>(player)});
}

void SoundManager::Stop3DSound(std::string_view name, int SourceID, bool instant) {
    SoundManager* manager = Instance();
    if (manager == nullptr) {
        return;
    }
    auto& pairs = manager->_ActivePlayers;
    const auto found = std::find_if(pairs.begin(), pairs.end(), [&](const ClipPlayerPair& pair) {
        return pair.PlayerID.SourceID == SourceID && pair.PlayerID.Name == name;
    });
    if (found == pairs.end()) {
        return;
    }
    // Read before the erase, which invalidates the iterator.
    SoundPlayer* player = found->Player.Get();
    pairs.erase(found);
    if (player == nullptr) {
        return;
    }
    if (instant) {
        player->InstantStop();
    } else {
        player->Stop(-1);
    }
}

void SoundManager::Play2DSound(std::string_view name) {
    SoundManager* manager = Instance();
    const AudioClipConfig* record = manager != nullptr ? FindRecord(name) : nullptr;
    if (record == nullptr) {
        return;
    }
    manager->GetAvailableSoundPlayer().Play2DSound(*record);
}

float SoundManager::PlayAmbient(std::string_view name, const engine::Vector3& position,
                                engine::Ref<SoundPlayer>* playedOn) {
    if (playedOn != nullptr) {
        playedOn->Reset();
    }
    SoundManager* manager = Instance();
    const AudioClipConfig* record = manager != nullptr ? FindRecord(name) : nullptr;
    if (record == nullptr) {
        return 0;
    }
    SoundPlayer& player = manager->GetAvailableSoundPlayer();
    player.Play3DSound(*record, position);
    if (playedOn != nullptr) {
        *playedOn = engine::Ref<SoundPlayer>(player);
    }
    const engine::AudioSource* source = player.AudioSource();
    // Read after Play3DSound, which picks the clip: for a record with variations the length can
    // differ from one call to the next.
    return source != nullptr && source->Clip() ? source->Clip()->Length() : 0.0f;
}

void SoundManager::PlayPhrase(engine::GameObject& src, std::string_view bundle,
                              std::string_view phrase, bool is3d) {
    SoundManager* manager = Instance();
    if (manager == nullptr) {
        return;
    }
    const std::optional<AudioClipConfig> record = PhraseSource::Find(bundle, phrase);
    if (!record) {
        return;
    }
    SoundPlayer& player = manager->GetAvailableSoundPlayer();
    // Must follow GetAvailableSoundPlayer, which puts the player back under the manager.
    player.GetTransform().SetParent(&src.GetTransform());
    if (is3d) {
        player.Play3DSound(*record, src.GetTransform().Position());
    } else {
        player.Play2DSound(*record);
    }
}

void SoundManager::PlayTheme(std::string_view name) {
    SoundManager* manager = Instance();
    const AudioClipConfig* record = manager != nullptr ? FindRecord(name) : nullptr;
    if (record == nullptr) {
        return;
    }
    SoundPlayer& theme = manager->Dedicated(manager->_ThemePlayer, "ThemePLayer");
    // An alert already fading out has resumed the theme: a new theme then
    // plays at once rather than waiting for a resume that has passed.
    const SoundPlayer* alert = manager->_AlertPlayer.Get();
    if (alert == nullptr || !alert->isPlaying() || alert->HasPendingFadeOut()) {
        theme.Play2DSound(*record);
    } else {
        // Sets the player's changed-clip flag, by which the Pause(false) in StopAlert starts this
        // clip instead of resuming the old one.
        theme.PrepareClip(*record);
    }
}

void SoundManager::PlayAlert(std::string_view name) {
    SoundManager* manager = Instance();
    const AudioClipConfig* record = manager != nullptr ? FindRecord(name) : nullptr;
    if (record == nullptr) {
        return;
    }
    // Reads the slot directly instead of calling Dedicated, so that no theme player is made only
    // to be paused.
    if (SoundPlayer* theme = manager->_ThemePlayer.Get()) {
        theme->Pause(true);
    }
    manager->Dedicated(manager->_AlertPlayer, "AlertPlayer").Play2DSound(*record);
}

void SoundManager::StopAlert() {
    SoundManager* manager = Instance();
    if (manager == nullptr) {
        return;
    }
    if (SoundPlayer* alert = manager->_AlertPlayer.Get()) {
        // The alert's fade-out and the theme's fade-in overlap, as they run on separate players
        // and neither waits for the other.
        alert->Stop(-1);
    }
    if (SoundPlayer* theme = manager->_ThemePlayer.Get()) {
        theme->Pause(false);
    }
}

void SoundManager::PlayDialogue(const AudioClipConfig& record) {
    if (SoundManager* manager = Instance()) {
        manager->Dedicated(manager->_DialoguePlayer, "DialoguePlayer").Play2DSound(record);
    }
}

void SoundManager::StopDialogue() {
    SoundManager* manager = Instance();
    if (manager == nullptr) {
        return;
    }
    if (SoundPlayer* dialogue = manager->_DialoguePlayer.Get()) {
        dialogue->InstantStop();
    }
}

void SoundManager::Pause(bool flag) {
    SoundManager* manager = Instance();
    if (manager == nullptr) {
        return;
    }
    // Two fades running together would both write the listener's volume.
    manager->StopRoutine(manager->_PauseRoutine);
    manager->_PauseRoutine = manager->StartRoutine(manager->PauseTask(flag));
}

engine::Routine SoundManager::PauseTask(bool flag) {
    if (engine::AudioListener::Pause() == flag) {
        co_return;
    }
    const float initial = flag ? 1.0f : 0.0f;
    const float target = flag ? 0.0f : 1.0f;
    // The listener is unpaused before the fade-in, so that the rising volume can be heard; when
    // pausing, it is paused only after the volume has reached 0.
    if (!flag) {
        engine::AudioListener::SetPause(false);
    }
    // With frames of 0.1 s the clock runs 5, 4.6, 4.2 and so on: a fade-out sets the volume to 1,
    // 0.92, 0.84, a fade-in to 0, 0.08, 0.16. Unscaled time keeps the fade moving when the game's
    // time scale is 0.
    for (float clock = kPauseFadeClock; clock > 0;) {
        engine::AudioListener::SetVolume(
            target + (initial - target) * std::clamp(clock / kPauseFadeClock, 0.0f, 1.0f));
        clock -= 4 * engine::Time::UnscaledDeltaTime();
        co_await engine::NextFrame{};
    }
    // The last step of the clock leaves the volume short of its target.
    engine::AudioListener::SetVolume(target);
    if (flag) {
        engine::AudioListener::SetPause(true);
    }
    _PauseRoutine = {};
}

void SoundManager::Cleanup() {
    SoundManager* manager = instance().Get();
    if (manager == nullptr) {
        return;
    }
    for (const engine::Ref<SoundPlayer>& pooled : manager->_PlayerPool) {
        if (SoundPlayer* player = pooled.Get(); player != nullptr && !player->destroyed) {
            player->ResetPlayer();
        }
    }
    // Runs after the reset loop and drops only references whose player is gone; living players
    // stay pooled for reuse.
    std::erase_if(manager->_PlayerPool,
                  [](const engine::Ref<SoundPlayer>& pooled) { return !pooled.IsAlive(); });
    manager->_ActivePlayers.clear();
    for (engine::Ref<SoundPlayer>* slot :
         {&manager->_ThemePlayer, &manager->_AlertPlayer, &manager->_DialoguePlayer}) {
        if (SoundPlayer* player = slot->Get()) {
            player->ResetPlayer();
        }
    }
    manager->StopAllRoutines();
    // StopAllRoutines ended the fade before it could clear its own handle.
    manager->_PauseRoutine = {};
}

// -20 dB gives 0.1 and 0 dB gives 1. The formula would turn -80 dB into 0.0001, so that value is
// mapped to full silence; NaN gives 0 as well.
float SoundManager::DBToFloat(float decibels) {
    if (decibels == kSilenceDecibels || std::isnan(decibels)) {
        return 0;
    }
    return std::pow(10.0f, decibels / 20.0f);
}

// A volume of 1 gives 0 dB and 0.5 about -6.02 dB. Silence survives a round trip: 0 becomes -80
// dB, which DBToFloat turns back into 0.
float SoundManager::FloatToDB(float volume) {
    // Not only 0: a negative or missing volume has no level either.
    if (!(volume > 0)) {
        return kSilenceDecibels;
    }
    return 20.0f * std::log10(volume);
}
