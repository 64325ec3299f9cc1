#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"

namespace engine {

class World;

// Where sounds are heard from (usually on the camera), and the global
// pause and volume of all sound. The first active and enabled listener of a
// world is the one that hears; with none, nothing is heard (sources still
// advance their play time).
//
// The global state belongs to the whole run, as the game treats it: pausing
// holds every source's play time until unpaused (IsPlaying is unchanged);
// the volume scales everything heard. Main thread only.
//
// Authored type "AudioListener" (no fields).
class AudioListener final : public Behaviour, public LiveInstance<AudioListener> {
public:
    AudioListener();
    ~AudioListener() override;

    [[nodiscard]] static bool Pause() { return paused_; }
    static void SetPause(bool paused) { paused_ = paused; }
    // In [0, 1]; values outside are clamped, NaN is a warning and ignored.
    [[nodiscard]] static float Volume() { return volume_; }
    static void SetVolume(float volume);

    // The listener that hears in `world`, or null.
    [[nodiscard]] static AudioListener* ActiveIn(const World& world);

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

private:
    static const bool registered_;
    static inline bool paused_ = false;
    static inline float volume_ = 1;
};

}  // namespace engine
