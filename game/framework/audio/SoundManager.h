#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/math/Vector3.h"
#include "game/framework/audio/AudioClipConfig.h"
#include "game/framework/audio/SoundPlayer.h"

namespace engine {
class GameObject;
}

// Every sound of the game, played by name through static operations. Names
// are looked up in the sound configuration (SoundConfig); a name it lacks
// makes an operation do nothing, silently. Ordinary sounds share a pool of
// players that grows on demand (no sound is ever refused); the theme, the
// alert theme and dialogue lines have dedicated players.
//
// The manager is a component on the object "SoundManager", made on first
// use in the persistent scene (so it and its players survive scene
// changes). Once that object was destroyed no manager is made again, and
// every operation but the decibel conversions does nothing.
//
// 3D sounds that callers may stop are keyed by the pair (clip name, source
// id); callers pass 0 or the instance id of the sounding object. A key
// belongs to one player until it is stopped, re-keyed or the player is
// handed out again: a stale key never reaches another sound. Re-keying a
// looping sound fades the old loop out; a one-shot is left to finish.
//
// Main thread only.
class SoundManager final : public engine::Behaviour {
public:
    // One keyed 3D sound.
    struct SoundKey {
        std::string Name;
        int SourceID = 0;
        friend bool operator==(const SoundKey&, const SoundKey&) = default;
    };
    struct ClipPlayerPair {
        SoundKey PlayerID;
        engine::Ref<SoundPlayer> Player;
    };

    // Set when the manager's object is destroyed; no manager is made again.
    static inline bool destroyed = false;

    // The manager; made on first use while a world runs and `destroyed` is
    // clear. Null otherwise.
    [[nodiscard]] static SoundManager* Instance();

    // Plays the named record 3D at `position`, keyed by (name, SourceID),
    // after the record's StartOffset in scaled time. `duration` is accepted
    // and not used.
    static void Play3DSound(std::string_view name, const engine::Vector3& position, int SourceID,
                            float duration = 1);
    // The same with a record in hand; null plays nothing.
    static void Play3DSound(const AudioClipConfig* record, const engine::Vector3& position,
                            int SourceID, float duration = 1);
    // Stops the sound keyed (name, SourceID): at once, or with the default
    // fade (clips of 3 s or less stop at once). The key is removed.
    static void Stop3DSound(std::string_view name, int SourceID, bool instant);
    // Plays the named record 2D on a free pooled player.
    static void Play2DSound(std::string_view name);
    // Plays the named record 3D at `position`, unkeyed. Returns the length in
    // seconds of the clip chosen, 0 for a missing name. When `playedOn` is
    // given it receives the player (empty for a missing name), so that the
    // caller can stop its own sound later.
    static float PlayAmbient(std::string_view name, const engine::Vector3& position,
                             engine::Ref<SoundPlayer>* playedOn = nullptr);
    // Plays a voice phrase (PhraseSource) on a free player put under `src`:
    // 2D, or 3D at the source's position. The player stays under `src` until
    // the pool hands it out again. Nothing for an unknown phrase.
    static void PlayPhrase(engine::GameObject& src, std::string_view bundle,
                           std::string_view phrase, bool is3d);
    // The music theme on the theme player. While the alert plays (and is not
    // fading out) the theme is only prepared and starts from its beginning
    // when the alert ends.
    static void PlayTheme(std::string_view name);
    // The alert music on the alert player; the theme fades out and pauses.
    // A missing name changes nothing.
    static void PlayAlert(std::string_view name);
    // Fades the alert out and resumes (or starts) the theme.
    static void StopAlert();
    // A dialogue line, 2D, on the dialogue player.
    static void PlayDialogue(const AudioClipConfig& record);
    // Stops the dialogue player at once, when it exists.
    static void StopDialogue();
    // True: fades all sound out over 1.25 s of real time and pauses the
    // listener; false: unpauses and fades back in. A new call replaces a
    // running fade; a call matching the listener's pause state does nothing.
    static void Pause(bool flag);
    // Forgets every sound: resets every player, drops every key, cancels
    // the delayed 3D sounds not yet started and the pause fade. The
    // listener's pause and volume are left alone. Makes no manager.
    static void Cleanup();

    // -80 dB gives 0; otherwise 10^(dB / 20).
    [[nodiscard]] static float DBToFloat(float decibels);
    // 0 gives -80 dB; otherwise 20 log10(volume).
    [[nodiscard]] static float FloatToDB(float volume);

    // ---- state, for tests and tools ----
    [[nodiscard]] const std::vector<engine::Ref<SoundPlayer>>& PlayerPool() const {
        return _PlayerPool;
    }
    [[nodiscard]] const std::vector<ClipPlayerPair>& ActivePlayers() const {
        return _ActivePlayers;
    }
    [[nodiscard]] SoundPlayer* ThemePlayer() const { return _ThemePlayer.Get(); }
    [[nodiscard]] SoundPlayer* AlertPlayer() const { return _AlertPlayer.Get(); }
    [[nodiscard]] SoundPlayer* DialoguePlayer() const { return _DialoguePlayer.Get(); }

    // Forgets the destroyed manager, so that tests can make a new one.
    static void ResetForTests();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    [[nodiscard]] static const AudioClipConfig* FindRecord(std::string_view name);
    // The first available pooled player (a new one when none is), put under
    // the manager, locked, and cleared of any key it held.
    SoundPlayer& GetAvailableSoundPlayer();
    // A dedicated player, made under the manager and named on first use.
    SoundPlayer& Dedicated(engine::Ref<SoundPlayer>& slot, const char* name);
    engine::Routine Sound3DTask(AudioClipConfig record, engine::Vector3 position, int SourceID,
                                float duration);
    void KeySound(const SoundKey& key, SoundPlayer& player);
    engine::Routine PauseTask(bool flag);

    static engine::Ref<SoundManager>& instance();

    std::vector<engine::Ref<SoundPlayer>> _PlayerPool;
    std::vector<ClipPlayerPair> _ActivePlayers;
    engine::Ref<SoundPlayer> _ThemePlayer;
    engine::Ref<SoundPlayer> _AlertPlayer;
    engine::Ref<SoundPlayer> _DialoguePlayer;
    engine::RoutineHandle _PauseRoutine;
};
