#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioVolume.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

// A sound on a scene object: one clip played with Play (which `Time` and
// `IsPlaying` describe) and any number of one-shots on top of it.
//
// Play time is audio time: it advances once per frame by the frame's
// unscaled time x the pitch (the world's AudioService does it), so sounds
// run on at time scale 0. A non-looping clip stops at its end (time reads
// 0 again); a looping clip wraps. Pause holds the clip and the one-shots
// until UnPause; the listener's global pause (AudioListener) holds every
// source without changing what IsPlaying says. Disabling the source or
// deactivating its object stops it; with PlayOnAwake it plays its clip
// each time it becomes enabled.
//
// Settings are clamped to their ranges (volume [0, 1], pitch [0, 3], spatial
// blend [0, 1], distances >= 0, spread [0, 360] degrees, Doppler level
// [0, 5]); a value that is not a number is a warning naming the object and
// is ignored. Authored values outside their ranges are clamped with a
// warning when the source wakes. Main thread only.
//
// Authored type "AudioSource", fields: clip, outputAudioMixerGroup (asset
// paths, "Audio/Main_mixer/Music" for a group), volume, pitch, loop, mute,
// playOnAwake, spatialBlend, minDistance, maxDistance, rolloffMode
// ("Logarithmic" | "Linear"), spread, dopplerLevel, spatialize.
class AudioSource final : public Behaviour, public LiveInstance<AudioSource> {
public:
    // One-shots sounding at once on one source; a further one replaces the oldest.
    static constexpr std::size_t kMaxOneShots = 32;

    AudioSource();
    ~AudioSource() override;

    // ---- settings ----
    [[nodiscard]] const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    // A different clip stops the clip playing (not the one-shots).
    void SetClip(std::shared_ptr<AudioClip> clip);
    [[nodiscard]] float Volume() const { return volume_; }
    void SetVolume(float volume);
    [[nodiscard]] float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    [[nodiscard]] bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    [[nodiscard]] bool Mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    [[nodiscard]] bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    // 0: heard the same everywhere (2D); 1: fully placed and faded by distance (3D).
    [[nodiscard]] float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    // Metres.
    [[nodiscard]] float MinDistance() const { return minDistance_; }
    void SetMinDistance(float metres);
    [[nodiscard]] float MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(float metres);
    [[nodiscard]] AudioRolloffMode RolloffMode() const { return rolloffMode_; }
    void SetRolloffMode(AudioRolloffMode mode) { rolloffMode_ = mode; }
    // Degrees.
    [[nodiscard]] float Spread() const { return spread_; }
    void SetSpread(float degrees);
    [[nodiscard]] float DopplerLevel() const { return dopplerLevel_; }
    void SetDopplerLevel(float level);
    // Whether the host's spatialiser (rather than plain panning) places the sound.
    [[nodiscard]] bool Spatialize() const { return spatialize_; }
    void SetSpatialize(bool on) { spatialize_ = on; }
    // The mixer group the sound goes through; none: straight to the output.
    [[nodiscard]] const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const {
        return outputGroup_;
    }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
        outputGroup_ = std::move(group);
    }

    // ---- playback ----
    // Plays the clip: from the start when it was playing or paused, else
    // from Time (0 unless set). Nothing without a clip. On a source that is
    // not active and enabled, a warning naming the object and nothing else.
    void Play();
    // Play, sounding after `seconds` of audio time (IsPlaying meanwhile,
    // Time 0); negative or NaN counts as 0.
    void PlayDelayed(float seconds);
    // Plays `clip` once on top of whatever plays, at volume x `volumeScale`
    // (clamped to [0, 1]). It does not touch Clip or Time. A null clip, or
    // a source that is not active and enabled, is a warning naming the object.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    // Stops the clip and every one-shot; Time reads 0.
    void Stop();
    void Pause();
    void UnPause();
    // Playing (or waiting for its delay) or sounding a one-shot, and not paused.
    [[nodiscard]] bool IsPlaying() const;
    // Seconds into the clip, in [0, clip length].
    [[nodiscard]] float Time() const { return static_cast<float>(time_); }
    // Seeks; clamped to [0, clip length] (0 without a clip).
    void SetTime(float seconds);

    // ---- for the audio service and sound backends ----
    // One sound of the source: the clip or a one-shot. A new id whenever a
    // sound starts or seeks, so a backend starts it afresh.
    struct Voice {
        std::uint64_t id = 0;
        std::shared_ptr<AudioClip> clip;
        double time = 0;  // seconds into the clip
        bool loop = false;
        float volumeScale = 1;
        bool paused = false;
    };
    // Appends the sounds that have begun (a delayed clip once its delay is over).
    void CollectVoices(std::vector<Voice>& out) const;
    // Moves the sounds on by `seconds` of audio time (nothing while paused).
    void AdvancePlayback(float seconds);

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct OneShot {
        std::uint64_t id;
        std::shared_ptr<AudioClip> clip;
        double time;
        float volumeScale;
    };

    [[nodiscard]] bool CanPlay(const char* operation) const;
    [[nodiscard]] bool Checked(float value, const char* setting) const;
    void StopClip();
    void ClampSettings(bool warn);

    static const bool registered_;

    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> outputGroup_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    float spatialBlend_ = 0;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
    float spread_ = 0;
    float dopplerLevel_ = 1;
    bool spatialize_ = false;

    bool playing_ = false;
    bool paused_ = false;
    double delay_ = 0;
    double time_ = 0;
    std::uint64_t voiceId_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
