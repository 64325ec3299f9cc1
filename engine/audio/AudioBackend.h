#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace engine {

class AudioClip;

// What a sound backend is told about one sounding voice each frame.
struct AudioVoiceParameters {
    // Linear, everything applied: source volume, mute, one-shot scale, mixer
    // group chain, listener volume and distance roll-off (EffectiveVolume).
    float volume = 1;
    float pitch = 1;
    Vector3 position;        // world space, metres
    Vector3 velocity;        // metres per second of unscaled time, for Doppler
    float spatialBlend = 0;  // 0: 2D, 1: fully panned by position
    float spread = 0;        // degrees
    float dopplerLevel = 1;
    bool spatialize = false;
};

// The listener as the backend hears it.
struct AudioListenerParameters {
    bool present = false;  // false: no listener, nothing is heard
    Vector3 position;
    Quaternion rotation;
    Vector3 velocity;
    bool paused = false;  // the global pause: hold every voice
};

// Plays sound for a world: implemented by the windowed host, absent in
// headless runs (every audio path works without one). The world's
// AudioService calls it once per frame after the frame's updates:
// SetListener first, then for every voice StartVoice once (when it begins),
// SetVoicePaused on each change, SetVoiceParameters every frame, and
// StopVoice once when it ends, is stopped or its source is gone. Voice ids
// are unique for the run. A voice that reaches its clip's end without loop
// may fall silent by itself before StopVoice arrives. Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void SetListener(const AudioListenerParameters& listener) = 0;
    // Starts `clip` (never null) `startTime` seconds in; loops when `loop`.
    virtual void StartVoice(std::uint64_t voice, const std::shared_ptr<AudioClip>& clip,
                            double startTime, bool loop) = 0;
    virtual void SetVoicePaused(std::uint64_t voice, bool paused) = 0;
    virtual void SetVoiceParameters(std::uint64_t voice, const AudioVoiceParameters& p) = 0;
    virtual void StopVoice(std::uint64_t voice) = 0;
};

}  // namespace engine
