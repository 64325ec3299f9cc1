#pragma once

#include <cstdint>

#include "engine/core/math/Vector3.h"

namespace engine {

class AudioSource;

// How a 3D sound fades with the distance to the listener.
enum class AudioRolloffMode : std::uint8_t {
    // Full volume up to the minimum distance, then minDistance / distance,
    // held at its value at the maximum distance beyond it.
    Logarithmic = 0,
    // Full volume up to the minimum distance, falling in a straight line to
    // silence at the maximum distance.
    Linear = 1,
};

// Mixer volumes are decibels in [kMinDecibels, kMaxDecibels]; kMinDecibels
// is silence.
inline constexpr float kMinDecibels = -80.0f;
inline constexpr float kMaxDecibels = 20.0f;

// Linear gain of a level in dB: 0 at or below kMinDecibels, 10^(dB / 20)
// otherwise (0 dB is 1). NaN gives 0.
[[nodiscard]] float DecibelsToGain(float decibels);
// The level in dB of a linear gain: kMinDecibels for 0 or less (and NaN),
// 20 log10(gain) otherwise, at most kMaxDecibels.
[[nodiscard]] float GainToDecibels(float gain);

// The distance factor in [0, 1] of a 3D sound `distance` metres from the
// listener. A maximum at or below the minimum is a step at the minimum; a
// logarithmic roll-off with a minimum of 0 is silent beyond distance 0.
[[nodiscard]] float RolloffGain(AudioRolloffMode mode, float distance, float minDistance,
                                float maxDistance);

// The volume in [0, 1 x mixer gain] at which `source` is heard by a listener
// at `listenerPosition` with global volume `listenerVolume`: the source's
// volume (0 when muted) x the gain of its mixer group and every group above
// it x the listener's volume x the distance factor, blended by the source's
// spatial blend (0: no distance factor, 1: all of it). One-shots multiply
// this by their own volume scale. What a sound backend plays; the backend
// pans and applies Doppler but attenuates by nothing else.
[[nodiscard]] float EffectiveVolume(const AudioSource& source, const Vector3& listenerPosition,
                                    float listenerVolume);

}  // namespace engine
