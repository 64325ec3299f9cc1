/*
 * Makes the sound record loadable from authored data by binding each field name to its member
 * during static initialization, before any configuration is read through the registry.
 */
#include "game/framework/audio/AudioClipConfig.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"

namespace {

const bool kRegistered = [] {
    // No base is registered because the record is a plain value, not a component; the strings are
    // the keys authored data must use.
    engine::RegisterType<AudioClipConfig>("AudioClipConfig")
        .Field("Name", &AudioClipConfig::Name)
        .Field("Mixer", &AudioClipConfig::Mixer)
        .Field("ClipVariation", &AudioClipConfig::ClipVariation)
        .Field("AudioClip", &AudioClipConfig::AudioClip)
        .Field("AudioClips", &AudioClipConfig::AudioClips)
        .Field("Volume", &AudioClipConfig::Volume)
        .Field("StartOffset", &AudioClipConfig::StartOffset)
        .Field("Looped", &AudioClipConfig::Looped)
        .Field("PitchVariation", &AudioClipConfig::PitchVariation)
        .Field("Distance", &AudioClipConfig::Distance)
        .Field("Spatial", &AudioClipConfig::Spatial)
        .Field("Spread", &AudioClipConfig::Spread)
        .Field("DopplerLevel", &AudioClipConfig::DopplerLevel);
    return true;
}();

}  // namespace
