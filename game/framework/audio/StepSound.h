#pragma once

#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// The sound and noise of a character's steps, on each foot object (whose
// name contains its leg's text, "L" or "R"). It subscribes to the first
// footstep detector on its object or above it when it starts.
//
// A step of its leg casts a ray straight down from the foot, at most
// kRayLength, against the layers "Floor" and "Default"; the surface is the
// first word of the hit collider's physics material name ("Metal
// (Instance)" gives "Metal"), or "default" without a hit or a name. The
// record of that surface in the step group ("zombie" for zombie guards)
// plays 3D at the foot, else the group's "default" record. The character
// then makes the noise of a step (INoiseEmitter): the local player's
// PlayerRun or PlayerWalk, any other character's GuardRun or GuardWalk.
//
// Authored type "StepSound" (no fields).
class StepSound final : public engine::Behaviour {
public:
    static constexpr float kRayLength = 1.0f;
    static constexpr std::string_view kDefaultStep = "default";
    static constexpr std::string_view kZombieGroup = "zombie";

    // The handler of the detector's OnStep.
    void OnStep(const std::string& leg, const std::string& group);

    // The step name of a surface: its first word (split at spaces, empty
    // parts dropped), "default" when it has none.
    [[nodiscard]] static std::string StepName(std::string_view surface);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Start() override;

private:
    // The physics material name under the foot; empty without a hit.
    [[nodiscard]] std::string SurfaceBelow() const;

    // The character's controller among the foot's parents (an IAudioCharacter).
    engine::Ref<engine::Component> _Character;
};
