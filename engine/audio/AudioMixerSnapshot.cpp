/*
 * Hands itself to the mixer it holds, which has the volumes; the snapshot object stores only an
 * index.
 */
#include "engine/audio/AudioMixerSnapshot.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

AudioMixerSnapshot::AudioMixerSnapshot(Key, std::shared_ptr<AudioMixer> mixer, int index)
    : mixer_(std::move(mixer)), index_(index) {}

void AudioMixerSnapshot::TransitionTo(float seconds) const {
    mixer_->TransitionTo(*this, seconds);
}

}  // namespace engine
