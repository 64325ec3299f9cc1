// The player's direct steering of MovementController.

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Ray.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/characters/character/MovementController.h"
#include "game/characters/character/MovementSliding.h"

namespace Ostrel::Character {

namespace {

// A character that moved less than this since the previous call is stuck.
constexpr float kStuckDistance = 0.1f;
// The steering ray starts this high above the feet ...
constexpr float kRayHeight = 0.3f;
// ... and reaches this far.
constexpr float kRayLength = 0.41f;

// The obstacles steering slides along; none while the layer has no name.
engine::LayerMask ObstacleLayers() {
    const int layer = engine::Layers::NameToLayer("Visibility");
    return layer >= 0 ? engine::LayerMask::FromLayer(layer) : engine::LayerMask::Nothing();
}

}  // namespace

void MovementController::MoveToDirection(engine::Vector3 direction, float speedMult) {
    engine::NavMeshAgent* agent = agent_.Get();
    if (!GetGameObject().ActiveInHierarchy() || agent == nullptr || !agent->Enabled()) {
        return;
    }
    agent->SetIsStopped(true);
    agent->ResetPath();
    MovingToDirection = direction != engine::Vector3::Zero();
    targetMoveSpeed_ = MovingToDirection ? speedMult : 0.0f;
    const engine::Vector3 position = GetTransform().Position();
    if (engine::Vector3::Distance(position, prevPosition_) < kStuckDistance) {
        direction = Slide(direction);
    }
    prevPosition_ = position;
    if (direction != engine::Vector3::Zero()) {
        agent->SetVelocity(direction.Normalized() * agent->Speed());
    }
}

engine::Vector3 MovementController::Slide(const engine::Vector3& direction) const {
    const engine::Vector3 position = GetTransform().Position();
    const engine::Ray ray(position + engine::Vector3::Up() * kRayHeight, direction);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, kRayLength, ObstacleLayers())) {
        return direction;
    }
    const engine::Collider* collider = hit.GetCollider();
    const SlideContact contact{hit.point, hit.normal,
                               collider != nullptr ? collider->GetBounds().center : hit.point};
    return SlideDirection(direction, position, contact);
}

}  // namespace Ostrel::Character
