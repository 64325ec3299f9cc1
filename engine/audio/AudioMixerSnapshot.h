#pragma once

#include <memory>

#include "engine/assets/Asset.h"

namespace engine {

class AudioMixer;

// One snapshot of a mixer, as room maps and hiding places hold it. Holding a
// snapshot keeps its mixer alive. Its Name() is the snapshot's name and its
// Path() the sub-asset path ("Audio/Main_mixer/Silence"). Made only by its
// mixer.
class AudioMixerSnapshot final : public Asset {
public:
    class Key {
        Key() = default;
        friend class AudioMixer;
    };
    AudioMixerSnapshot(Key, std::shared_ptr<AudioMixer> mixer, int index);

    [[nodiscard]] const std::shared_ptr<AudioMixer>& Mixer() const { return mixer_; }
    [[nodiscard]] int Index() const { return index_; }
    // Moves the mixer to this snapshot over `seconds` of unscaled time
    // (AudioMixer::TransitionTo).
    void TransitionTo(float seconds) const;

private:
    std::shared_ptr<AudioMixer> mixer_;
    int index_;
};

}  // namespace engine
