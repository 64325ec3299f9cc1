/*
 * Turns spatialization off once in Awake, on one chosen source or on the object's own sources, and
 * needs no update phase afterwards.
 */
#include "game/framework/audio/AudioSourceConfigurator.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AudioSourceConfigurator>("AudioSourceConfigurator")
        .Base<engine::Behaviour>()
        .Field("audioSource", &AudioSourceConfigurator::audioSource);
    return true;
}();

}  // namespace

void AudioSourceConfigurator::Awake() {
    if (engine::AudioSource* source = audioSource.Get()) {
        source->SetSpatialize(false);
        // An explicit source replaces the search, so other sources on the object keep their
        // setting.
        return;
    }
    for (engine::AudioSource* source : GetGameObject().GetComponents<engine::AudioSource>()) {
        source->SetSpatialize(false);
    }
}
