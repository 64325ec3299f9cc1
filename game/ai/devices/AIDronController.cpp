/*
 * Registers the drone type and, when a drone is destroyed, takes its entry out of the shared list,
 * together with entries that no longer refer to a live drone.
 */
#include "game/ai/devices/AIDronController.h"

#include "engine/assets/TypeRegistry.h"

namespace Ostrel::AI::Controller {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AIDronController>("Ostrel.AI.Controller.AIDronController")
        .Base<AbstractAIController>()
        .Field("Group", &AIDronController::Group);
    return true;
}();

}  // namespace

void AIDronController::OnDestroy() {
    std::erase_if(Instances, [this](const engine::Ref<AIDronController>& drone) {
        return drone.Get() == this || !drone;
    });
}

}  // namespace Ostrel::AI::Controller
