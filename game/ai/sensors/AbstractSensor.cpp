/*
 * Gives the sensors their shared sight ray and their view of the owner. Rays are flattened to the
 * height of the aimed point and filtered by SightMask, and the owner queries go through Refs, so
 * they answer null or false once the owner is gone.
 */
#include "game/ai/sensors/AbstractSensor.h"

#include <algorithm>
#include <string_view>

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/Physics.h"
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

engine::LayerMask AbstractSensor::SightMask() {
    engine::LayerMask mask = engine::LayerMask::Everything();
    for (std::string_view name :
         {"InteractionAntiSensor", "Ignore Raycast", "VoiceTrigger", "Window"}) {
        const int layer = engine::Layers::NameToLayer(name);
        // An unknown name gives a negative layer, which must not reach FromLayer as if it were a
        // real index.
        if (layer >= 0) {
            mask = mask & ~engine::LayerMask::FromLayer(layer);
        }
    }
    return mask;
}

std::vector<engine::RaycastHit> AbstractSensor::RaycastTo(const engine::Vector3& point,
                                                          float length) const {
    const engine::Vector3 self = GetTransform().Position();
    const engine::Transform* override = RaycastOriginOverride.Get();
    const engine::Vector3 start = override != nullptr ? override->Position() : self;
    engine::Vector3 direction = point - self;
    direction.y = 0.0f;
    // Written as a negated comparison so that a NaN length is rejected too. The second test stops
    // a target less than about a micrometre away horizontally, where there is no direction to
    // normalize.
    if (!(length > 0.0f) || direction.SqrMagnitude() < 1e-12f) {
        return {};
    }
    const engine::Ray ray({start.x, point.y, start.z}, direction.Normalized());
    std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(ray, length, SightMask());
    // The stable sort keeps hits at equal distance in the order the physics query gave them.
    std::stable_sort(hits.begin(), hits.end(),
                     [&self](const engine::RaycastHit& a, const engine::RaycastHit& b) {
                         return (a.point - self).SqrMagnitude() < (b.point - self).SqrMagnitude();
                     });
    return hits;
}

void AbstractSensor::SetAIOwner(Controller::AbstractAIController* owner) {
    aiOwner_ = engine::Ref<Controller::AbstractAIController>(owner);
}

// A dynamic_cast of null yields null, so a missing owner and an owner of another kind need no
// separate branches.
AIAgent* AbstractSensor::AIOwner() const {
    return dynamic_cast<AIAgent*>(aiOwner_.Get());
}

bool AbstractSensor::OwnerKnockedOut() const {
    const CharacterController* owner = CharacterOwner.Get();
    return owner != nullptr && (owner->Stunned || owner->Dead);
}

}  // namespace Ostrel::AI::Sensor
