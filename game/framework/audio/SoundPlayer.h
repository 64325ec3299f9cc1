#pragma once

#include <cstdint>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/math/Vector3.h"
#include "game/framework/audio/AudioClipConfig.h"

namespace engine {
class Transform;
}

// One audio source and the record it plays, with volume fades on unscaled
// time (so they finish while the game is paused). Made by the sound manager
// (Instantiate), which hands pooled players out and keeps its dedicated
// ones; the object always carries the source beside the player.
//
// Fades: only a clip longer than kFadeMinLength seconds is faded; a shorter
// one jumps to the end state at once. A fade clock starts at the given time
// (ThemeFadeTime when negative) and falls by 4 x the unscaled frame time
// each frame, the volume following target + (initial - target) x
// clamp(clock / ThemeFadeTime, 0, 1): a default fade lasts 1.25 s of real
// time; Stop(0.3) starts at 6 % of the range and lasts 0.075 s.
//
// Main thread only.
class SoundPlayer final : public engine::Behaviour {
public:
    // The fade clock used when no fade time is given.
    static constexpr float ThemeFadeTime = 5.0f;
    // Clips of this length or shorter (seconds) are never faded.
    static constexpr float kFadeMinLength = 3.0f;

    // Numbers new player objects, from 0 for the whole run.
    static inline int counter = 0;

    // Handed out by the pool and not yet started.
    bool isLocked = false;
    // The player's object was destroyed.
    bool destroyed = false;

    // A new object "SoundPlayer{counter}" (the counter then moves on) with an
    // audio source and a player, under `parent` (in its scene) or, without
    // one, at the root of the persistent scene of the current world.
    static SoundPlayer& Instantiate(engine::Transform* parent = nullptr);

    // The wrapped source; null only when someone removed it.
    [[nodiscard]] engine::AudioSource* AudioSource() const { return source_.Get(); }
    // The record last prepared; none before the first.
    [[nodiscard]] const std::optional<AudioClipConfig>& ClipConfig() const {
        return _AudioClipConfig;
    }
    // Counts the records prepared on this player: tells one play from a
    // later one on the same player.
    [[nodiscard]] std::uint64_t PlayCount() const { return playCount_; }

    // The source exists and plays.
    [[nodiscard]] bool isPlaying() const;
    // Active and enabled, not destroyed, not locked and not playing.
    [[nodiscard]] bool isAvailable() const;
    // A fade-out (Stop) is running.
    [[nodiscard]] bool HasPendingFadeOut() const { return _StopRoutine.IsRunning(); }

    // Cancels every routine of the player (a pending fade-out included),
    // makes the source fully 3D with a linear roll-off from 0 to the
    // record's Distance, moves the player to `position`, prepares the record
    // and starts it.
    void Play3DSound(const AudioClipConfig& record, const engine::Vector3& position);
    // As Play3DSound, fully 2D.
    void Play2DSound(const AudioClipConfig& record);
    // Remembers the record and sets the source's loop, mixer group, clip (one
    // of the variations when ClipVariation is set) and a random pitch; the
    // source is not started. An empty variation list is a warning naming the
    // record, and the source gets no clip.
    void PrepareClip(const AudioClipConfig& record);
    // True: fade out and pause at the end. False: fade in and resume, or
    // start from the beginning when a clip was prepared since it last
    // started. A later call replaces the volume fade of an earlier one, so
    // the player ends in the state of the last request.
    void Pause(bool toggle);
    // Fades out from the record's volume with the fade clock at `time`
    // (negative: ThemeFadeTime), then stops and unlocks.
    void Stop(float time);
    // Stops the source at once and unlocks the player.
    void InstantStop();
    // Cancels every routine, stops the source when it has a clip and clears
    // the lock, the changed-clip flag and the pending fade-out.
    void ResetPlayer();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Fades between 0 and the record's volume (up: from 0); see the class comment.
    engine::Routine Fade(bool up, bool pause, float time);
    // Waits for a pending fade-out, then fades in and starts the source.
    engine::Routine Play();
    void CancelRoutines();

    engine::Ref<engine::AudioSource> source_;
    std::optional<AudioClipConfig> _AudioClipConfig;
    engine::RoutineHandle _StopRoutine;
    // The fade started by Play or Pause, replaced by the next Pause.
    engine::RoutineHandle volumeFade_;
    bool _ClipChanged = false;
    std::uint64_t playCount_ = 0;
};
