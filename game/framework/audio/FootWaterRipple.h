#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

// A water ripple under a foot that steps in a street: on a step of its leg
// (the foot object's name contains it) in a room of the level's room map
// that is a street, one particle of ParticleSystem. It subscribes to the
// first footstep detector on its object or above it when it starts.
//
// Authored type "FootWaterRipple": ParticleSystem.
class FootWaterRipple final : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> ParticleSystem;

    // The handler of the detector's OnStep.
    void OnStep(const std::string& leg, const std::string& group);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Start() override;
};
