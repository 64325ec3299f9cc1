#pragma once

#include <memory>
#include <string>

#include "engine/assets/Asset.h"

namespace engine {

class AudioMixer;

// One group of a mixer, as sources and authored records hold it. Holding a
// group keeps its mixer alive. Its Name() is the group's name and its Path()
// the sub-asset path ("Audio/Main_mixer/Music"). Made only by its mixer.
class AudioMixerGroup final : public Asset {
public:
    class Key {
        Key() = default;
        friend class AudioMixer;
    };
    AudioMixerGroup(Key, std::shared_ptr<AudioMixer> mixer, int index);

    [[nodiscard]] const std::shared_ptr<AudioMixer>& Mixer() const { return mixer_; }
    [[nodiscard]] int Index() const { return index_; }
    // The group's path in its mixer: "Master/Music".
    [[nodiscard]] std::string GroupPath() const;
    // Current volume in dB.
    [[nodiscard]] float Volume() const;
    // Linear gain of this group and every group above it.
    [[nodiscard]] float ChainGain() const;

private:
    std::shared_ptr<AudioMixer> mixer_;
    int index_;
};

}  // namespace engine
