#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace Ostrel::AI::Controller {
class AbstractAIHumanController;
}

// A development aid on a text object placed under a guard: every frame the
// text reads "Noise=" and the guard's hearing register (SonicSensor's
// NoiseRegister, in the default number format), and the object is turned to
// the Euler angles (90, 45, 0) so that it lies readable under the level's
// camera. The text (on its own object) and the guard's controller (among its
// parents) are found before its first frame; without either it shows
// nothing, with a warning naming the object.
//
// Authored type "CharacterDebugger".
class CharacterDebugger final : public engine::Behaviour {
public:
    engine::Ref<engine::Text> Text;
    engine::Ref<Ostrel::AI::Controller::AbstractAIHumanController> AIController;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Start() override;
    void Update() override;
};
