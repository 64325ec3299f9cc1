/*
 * Answers a group's path, volume and gain by asking its mixer with the stored index, so no value
 * is cached and none goes stale.
 */
#include "engine/audio/AudioMixerGroup.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(Key, std::shared_ptr<AudioMixer> mixer, int index)
    : mixer_(std::move(mixer)), index_(index) {}

std::string AudioMixerGroup::GroupPath() const {
    return mixer_->GroupPath(index_);
}

float AudioMixerGroup::Volume() const {
    return mixer_->GroupVolume(index_);
}

float AudioMixerGroup::ChainGain() const {
    return mixer_->GroupChainGain(index_);
}

}  // namespace engine
