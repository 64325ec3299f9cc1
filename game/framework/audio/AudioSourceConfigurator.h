#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Switches the platform's spatializer off, when created, on `audioSource`
// or, when none is set, on every audio source of its own object.
//
// Authored type "AudioSourceConfigurator": audioSource.
class AudioSourceConfigurator final : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> audioSource;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
};
