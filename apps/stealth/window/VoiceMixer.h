#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace stealth {

// Mixes the voices the audio service reports into interleaved stereo float
// frames at the output rate. Per voice: the clip resampled by pitch (linear
// interpolation), looped or ending at its last frame, scaled by the voice's
// effective volume and panned left-right by where it sounds relative to the
// listener, as much as its spatial blend asks (less the wider its spread).
// Gain changes glide over one mixed block so that they do not click. Mono
// clips feed both sides; clips of more channels contribute their first two.
// The sum is clamped to [-1, 1].
//
// Without a listener, or while the listener is paused, the output is
// silence and no voice moves on. Voices without sample data are ignored, as
// is anything said about an unknown voice. Not thread-safe: the device that
// owns it serialises the calls.
class VoiceMixer {
public:
    explicit VoiceMixer(int outputRate) : outputRate_(outputRate) {}

    void SetListener(const engine::AudioListenerParameters& listener);
    void Start(std::uint64_t voice, const std::shared_ptr<engine::AudioClip>& clip,
               double startTime, bool loop);
    void SetPaused(std::uint64_t voice, bool paused);
    void SetParameters(std::uint64_t voice, const engine::AudioVoiceParameters& parameters);
    void Stop(std::uint64_t voice);

    // Overwrites `out` (frames * 2 values, left then right) with the mix.
    void Mix(std::span<float> out);

    [[nodiscard]] std::size_t VoiceCount() const { return voices_.size(); }
    // Seconds into its clip, or -1 for an unknown voice.
    [[nodiscard]] double PositionOf(std::uint64_t voice) const;

    // Left and right gains of a sound of unit volume: 1 and 1 in the
    // middle or for a 2D sound, one side falling to 0 as it moves fully to
    // the other side of the listener.
    [[nodiscard]] static std::pair<float, float> PanGains(
        const engine::AudioVoiceParameters& parameters,
        const engine::AudioListenerParameters& listener);

private:
    struct Voice {
        std::shared_ptr<engine::AudioClip> clip;
        double frame = 0;  // position in clip frames
        bool loop = false;
        bool paused = false;
        bool ended = false;
        bool heard = false;  // parameters arrived
        float pitch = 1;
        float left = 0;
        float right = 0;
        float targetLeft = 0;
        float targetRight = 0;
    };

    void MixVoice(Voice& voice, std::span<float> out) const;

    int outputRate_;
    engine::AudioListenerParameters listener_;
    std::unordered_map<std::uint64_t, Voice> voices_;
};

}  // namespace stealth
