#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class AudioMixer;
class AudioMixerSnapshot;
}  // namespace engine

// Moves the mixer to the snapshot of the room the local player stands in,
// over Duration seconds, each time that snapshot changes. Outside every
// room nothing changes; a room without a snapshot leaves the mix as it is.
// Needs the level's room data (IRoomMap).
//
// Authored type "AudioSnapManager": Mixer (required), DefaultSnapShot (not
// read), Duration.
class AudioSnapManager final : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioMixer> Mixer;
    std::shared_ptr<engine::AudioMixerSnapshot> DefaultSnapShot;
    // Seconds of unscaled time.
    float Duration = 2;
    // The snapshot last chosen (none: a room without one, or none yet).
    std::shared_ptr<engine::AudioMixerSnapshot> RoomSnapShot;

protected:
    void Update() override;
};
