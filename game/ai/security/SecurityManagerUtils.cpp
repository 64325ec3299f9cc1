/*
 * Finds who sees an object by asking the cameras' sensors first and the guards' sensors after
 * them, stopping at the first hit; the yes-or-no query runs the same search, so the two agree.
 */
#include "game/ai/security/SecurityManagerUtils.h"

#include "engine/assets/TypeRegistry.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/sensors/VisionSensor.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<SecurityManagerUtils>("SecurityManagerUtils");
    return true;
}();

}  // namespace

engine::GameObject* SecurityManagerUtils::ObserverOfDeath(const engine::GameObject& object) {
    for (const CameraSight& camera : Cameras.Call()) {
        // A camera without a sensor is passed over, not treated as an end of the list.
        if (camera.camera != nullptr && camera.sensor != nullptr &&
            camera.sensor->InSight(object)) {
            return camera.camera;
        }
    }
    // A copy: the guards' list must not change under the walk.
    const std::vector<AIGuardController*> guards = AIGuardController::Instances();
    for (AIGuardController* guard : guards) {
        const Ostrel::AI::Sensor::VisionSensor* sight = guard != nullptr ? guard->Sight() : nullptr;
        // Guards without a sight sensor are skipped as well.
        if (sight != nullptr && sight->InSight(object)) {
            return &guard->GetGameObject();
        }
    }
    return nullptr;
}

bool SecurityManagerUtils::IsObjectVisible(const engine::GameObject& object) {
    return ObserverOfDeath(object) != nullptr;
}
