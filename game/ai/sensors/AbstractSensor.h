#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

class AIAgent;

namespace Ostrel {
class CharacterController;
namespace AI::Controller {
class AbstractAIController;
}
}  // namespace Ostrel

namespace Ostrel::AI::Sensor {

// The base of a guard's sensors: the character and the controller that own
// it, set by the controller when it is created. Both are held by Ref, so
// they read as none once destroyed.
class AbstractSensor : public engine::Behaviour {
public:
    engine::Ref<CharacterController> CharacterOwner;
    // When set, sight rays start here (its x and z) instead of at the sensor.
    engine::Ref<engine::Transform> RaycastOriginOverride;

    // The layers sight rays see: every layer except "InteractionAntiSensor",
    // "Ignore Raycast", "VoiceTrigger" and "Window". A name no layer carries
    // excludes nothing (nothing can stand on it).
    [[nodiscard]] static engine::LayerMask SightMask();

    // Every collider crossed by a horizontal ray at the height of `point`
    // (world metres): it starts at the ray origin's x and z (the override,
    // else the sensor), runs towards `point` and ends after `length` metres.
    // The hits come nearest first by their squared distance from the sensor's
    // position. A ray starting inside a collider does not report it (the
    // guard's own capsule). Empty when `point` stands straight above or below
    // the sensor, or `length` is not positive.
    [[nodiscard]] std::vector<engine::RaycastHit> RaycastTo(const engine::Vector3& point,
                                                            float length) const;

    // A guard's controller or a device's (a camera's); null: none.
    void SetAIOwner(Controller::AbstractAIController* owner);
    // The owning controller as the events' source; null when none or when
    // the owner is not an AIAgent.
    [[nodiscard]] AIAgent* AIOwner() const;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    AbstractSensor() = default;
    // The owner character is stunned or dead (false without one).
    [[nodiscard]] bool OwnerKnockedOut() const;

private:
    engine::Ref<Controller::AbstractAIController> aiOwner_;
};

}  // namespace Ostrel::AI::Sensor
