#include "game/characters/character/MovementController.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"

namespace Ostrel::Character {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<MovementController>("Ostrel.Character.MovementController")
        .Base<engine::Behaviour>()
        .Field("MovementSpeed", &MovementController::MovementSpeed, engine::kAuthored)
        .Field("NoiseThreshhold", &MovementController::NoiseThreshhold, engine::kAuthored);
    return true;
}();

// How far the agent is nudged when switched on, so that it takes up the pose
// the transform was given while it was off.
constexpr float kWakeNudge = 0.001f;

}  // namespace

void MovementController::Awake() {
    if (auto* agent = GetGameObject().GetComponent<engine::NavMeshAgent>()) {
        agent_ = engine::Ref<engine::NavMeshAgent>(*agent);
        // The body is turned by the character, not by its agent.
        agent->SetUpdateRotation(false);
    } else {
        engine::Debug::LogWarningFormat(
            "Movement of {0}: no navigation-mesh agent on the object; the character does not move",
            GetGameObject().Name());
    }
}

engine::NavMeshAgent* MovementController::NavigationAgent() const {
    return agent_.Get();
}

void MovementController::SetMovementEnabled(bool enabled) {
    movementEnabled_ = enabled;
    engine::NavMeshAgent* agent = agent_.Get();
    if (enabled) {
        if (agent != nullptr) {
            agent->SetEnabled(true);
            agent->Move(GetTransform().Forward() * kWakeNudge);
        }
        return;
    }
    StopMoving();
    if (agent != nullptr) {
        agent->SetEnabled(false);
    }
    facingDirection_ = engine::Vector3::Zero();
}

void MovementController::StopMoving() {
    targetMoveSpeed_ = 0.0f;
    if (!moveToDestinationState_) {
        return;
    }
    moveToDestinationState_ = false;
    engine::NavMeshAgent* agent = agent_.Get();
    if (agent != nullptr && agent->Enabled()) {
        agent->SetIsStopped(true);
        agent->ResetPath();
        agent->SetIsStopped(false);
    }
}

engine::Vector3 MovementController::Velocity() const {
    const engine::NavMeshAgent* agent = agent_.Get();
    if (agent == nullptr) {
        return engine::Vector3::Zero();
    }
    const engine::Vector3 velocity = agent->Velocity();
    return {velocity.x, 0.0f, velocity.z};
}

bool MovementController::isRun() const {
    const engine::NavMeshAgent* agent = agent_.Get();
    return agent != nullptr && agent->Speed() >= NoiseThreshhold;
}

}  // namespace Ostrel::Character
