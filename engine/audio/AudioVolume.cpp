/*
 * Works out how loud a source is heard, and converts between decibels and linear gain.
 * EffectiveVolume multiplies the source, listener and mixer gains, and asks RolloffGain for a
 * distance factor only when the source has some spatial blend. Nothing is stored here, so a result
 * follows the settings at the moment of the call.
 */
#include "engine/audio/AudioVolume.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"

namespace engine {

float DecibelsToGain(float decibels) {
    if (!(decibels > kMinDecibels)) {
        return 0;
    }
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

float GainToDecibels(float gain) {
    if (!(gain > 0)) {
        return kMinDecibels;
    }
    return std::clamp(20.0f * std::log10(gain), kMinDecibels, kMaxDecibels);
}

float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    distance = std::max(distance, 0.0f);
    if (distance <= minDistance) {
        return 1;
    }
    // Only distances beyond the minimum get here; returning now also keeps the linear divisor
    // below above zero.
    if (maxDistance <= minDistance) {
        return 0;
    }
    if (mode == AudioRolloffMode::Linear) {
        return std::clamp((maxDistance - distance) / (maxDistance - minDistance), 0.0f, 1.0f);
    }
    // Inverse distance, as sound pressure falls off in the open; held beyond
    // the maximum so far sounds stay faintly audible.
    return minDistance / std::min(distance, maxDistance);
}

float EffectiveVolume(const AudioSource& source, const Vector3& listenerPosition,
                      float listenerVolume) {
    if (source.Mute()) {
        return 0;
    }
    float volume = source.Volume() * std::clamp(listenerVolume, 0.0f, 1.0f);
    if (const auto& group = source.OutputAudioMixerGroup()) {
        volume *= group->ChainGain();
    }
    const float blend = source.SpatialBlend();
    if (blend > 0) {
        const float distance =
            Vector3::Distance(source.GetTransform().Position(), listenerPosition);
        const float rolloff =
            RolloffGain(source.RolloffMode(), distance, source.MinDistance(), source.MaxDistance());
        // Moves from 1 towards the roll-off by the blend: a roll-off of 0.25 at blend 0.5 gives 1
        // - 0.75 x 0.5 = 0.625.
        volume *= 1.0f + (rolloff - 1.0f) * blend;
    }
    return volume;
}

}  // namespace engine
