#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class AIAgent;

namespace Ostrel {
class CharacterController;
namespace AI::Controller {
class AbstractAIHumanController;
}
}  // namespace Ostrel

namespace Ostrel::AI::Sensor {

// The base of a guard's sensors: the character and the controller that own
// it, set by the controller when it is created. Both are held by Ref, so
// they read as none once destroyed.
class AbstractSensor : public engine::Behaviour {
public:
    engine::Ref<CharacterController> CharacterOwner;

    void SetAIOwner(Controller::AbstractAIHumanController* owner);
    // The owning controller as the events' source; null when none.
    [[nodiscard]] AIAgent* AIOwner() const;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    AbstractSensor() = default;
    // The owner character is stunned or dead (false without one).
    [[nodiscard]] bool OwnerKnockedOut() const;

private:
    engine::Ref<Controller::AbstractAIHumanController> aiOwner_;
};

}  // namespace Ostrel::AI::Sensor
