/*
 * Keeps a shared list of civilian controllers: Start adds each one and OnDestroy takes it out, so
 * the raw pointers do not outlive their objects.
 */
#include "game/ai/controllers/AiCivilController.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"

namespace {

std::vector<AiCivilController*>& Registry() {
    // Built on first use, so the list exists whatever the order in which static objects are
    // initialised.
    static std::vector<AiCivilController*> instances;
    return instances;
}

const bool kRegistered = [] {
    engine::RegisterEnum<CivilStates>(
        "CivilStates", {{"Dead", 0}, {"Stun", 1}, {"Patrol", 2}, {"Check", 3}, {"Panic", 4}});
    engine::RegisterType<AiCivilController>("AiCivilController")
        .Base<Ostrel::AI::Controller::AbstractAIHumanController>();
    return true;
}();

}  // namespace

const std::vector<AiCivilController*>& AiCivilController::Instances() {
    return Registry();
}

void AiCivilController::Awake() {
    AbstractAIHumanController::Awake();
    State = CivilStates::Patrol;
}

void AiCivilController::Start() {
    AbstractAIHumanController::Start();
    InitController();
    Registry().push_back(this);
}

void AiCivilController::OnDestroy() {
    auto& instances = Registry();
    // A civilian destroyed before its Start was never added; nothing is found then and the list
    // stays unchanged.
    instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
}
