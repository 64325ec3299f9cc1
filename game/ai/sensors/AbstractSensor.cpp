#include "game/ai/sensors/AbstractSensor.h"

#include "engine/assets/TypeRegistry.h"
#include "game/ai/controllers/AbstractAIHumanController.h"
#include "game/characters/character/CharacterController.h"

namespace Ostrel::AI::Sensor {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AbstractSensor>("Ostrel.AI.Sensor.AbstractSensor")
        .Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void AbstractSensor::SetAIOwner(Controller::AbstractAIHumanController* owner) {
    aiOwner_ = engine::Ref<Controller::AbstractAIHumanController>(owner);
}

AIAgent* AbstractSensor::AIOwner() const {
    return aiOwner_.Get();
}

bool AbstractSensor::OwnerKnockedOut() const {
    const CharacterController* owner = CharacterOwner.Get();
    return owner != nullptr && (owner->Stunned || owner->Dead);
}

}  // namespace Ostrel::AI::Sensor
