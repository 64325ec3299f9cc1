#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
}  // namespace engine

// One named sound, as authored in the sound configuration, the footstep sets
// and the phrase bundles (and made in code for dialogue lines). A record is
// a value: players keep their own copy of the one they play.
//
// Authored type "AudioClipConfig"; clips and the mixer group are resource
// paths ("Audio/Sounds/Throw", "Audio/Main_mixer/Surrounds").
struct AudioClipConfig {
    // The key callers ask by; matched exactly (ordinal, case-sensitive).
    std::string Name;
    // The mixer group the sound goes through; none: straight to the output.
    std::shared_ptr<engine::AudioMixerGroup> Mixer;
    // True: each play picks one of AudioClips uniformly; false: AudioClip.
    bool ClipVariation = false;
    std::shared_ptr<engine::AudioClip> AudioClip;
    std::vector<std::shared_ptr<engine::AudioClip>> AudioClips;
    // In [0, 1]; every fade runs between 0 and this value.
    float Volume = 1;
    // Seconds of scaled time a keyed 3D sound waits before it starts, in [0, 1].
    float StartOffset = 0;
    bool Looped = false;
    // (min, max): each play sets the pitch uniformly in [min, max].
    engine::Vector2 PitchVariation{1, 1};
    // Metres: where a 3D sound's linear roll-off reaches silence; also an
    // ambient source's radius.
    float Distance = 3;
    // Carried, not read: the operation decides between 2D and 3D.
    bool Spatial = false;
    // Degrees.
    float Spread = 140;
    // In [0, 5].
    float DopplerLevel = 1;
};
