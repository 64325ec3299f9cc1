/*
 * Listens to the steps of a detector above it and lets each foot object react to its own leg, with
 * the room looked up at the foot's position rather than the character's.
 */
#include "game/framework/audio/FootWaterRipple.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/framework/audio/FootStepDetector.h"
#include "game/framework/audio/IRoomMap.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<FootWaterRipple>("FootWaterRipple")
        .Base<engine::Behaviour>()
        .Field("ParticleSystem", &FootWaterRipple::ParticleSystem);
    return true;
}();

}  // namespace

void FootWaterRipple::Start() {
    if (auto* detector = GetComponentInParent<FootStepDetector>()) {
        detector->OnStep.Add(this, &FootWaterRipple::OnStep);
    }
}

void FootWaterRipple::OnStep(const std::string& leg, const std::string&) {
    IRoomMap* map = IRoomMap::Instance();
    if (map == nullptr) {
        return;
    }
    const ILevelRoom* room = map->GetRoom(GetTransform().Position());
    // The match is a case-sensitive substring: a foot named "Foot_R" answers leg "R" and ignores
    // "L".
    if (room == nullptr || GetGameObject().Name().find(leg) == std::string::npos ||
        !room->IsSteet()) {
        return;
    }
    if (engine::ParticleSystem* particles = ParticleSystem.Get()) {
        // One particle is emitted by hand per accepted step.
        particles->Emit(1);
    }
}
