/*
 * Registers the listener type, guards the global volume, and picks the listener that hears in a
 * given world by scanning the live instances.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

const bool AudioListener::registered_ = [] {
    RegisterType<AudioListener>("AudioListener").Base<Behaviour>();
    return true;
}();

AudioListener::AudioListener() {
    (void)registered_;
}

AudioListener::~AudioListener() = default;

void AudioListener::SetVolume(float volume) {
    // Tested first because clamp would let NaN through into the global volume.
    if (std::isnan(volume)) {
        Debug::LogWarning("The listener's volume cannot be NaN; it stays as it was");
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

AudioListener* AudioListener::ActiveIn(const World& world) {
    for (AudioListener* listener : Instances()) {
        // Instances are not separated by world, so the world is compared here; the first match
        // wins.
        if (listener->IsActiveAndEnabled() && &listener->GetGameObject().GetWorld() == &world) {
            return listener;
        }
    }
    return nullptr;
}

}  // namespace engine
