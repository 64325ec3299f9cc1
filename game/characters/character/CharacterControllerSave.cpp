// A character's checkpoint side: what happens after its saved members were
// restored, and before a restore begins.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/characters/character/CharacterController.h"

namespace Ostrel {

namespace {

// Frames a restored body waits, so that every other component of the level
// has taken up its restored state first.
constexpr int kRestoreFrames = 2;

}  // namespace

void CharacterController::OnLoad() {
    StartRoutine(RestoreBody());
}

engine::Routine CharacterController::RestoreBody() {
    engine::WaitFrames settle(kRestoreFrames);
    co_await settle;
    if (Dead) {
        MakeInert();
    }
}

// A restored dead body is invisible and inert: no movement, no capsule, no
// drawn mesh, no child objects.
void CharacterController::MakeInert() {
    SetMovementEnabled(false);
    if (auto* capsule = GetGameObject().GetComponent<engine::CapsuleCollider>()) {
        capsule->SetEnabled(false);
    }
    if (Character::ColliderController* collider = collider_.Get()) {
        collider->SetEnabled(false);
    }
    if (auto* mesh = GetGameObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(true)) {
        mesh->SetEnabled(false);
    }
    engine::Transform& transform = GetTransform();
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) {
        transform.GetChild(i).GetGameObject().SetActive(false);
    }
}

void CharacterController::OnPreload() {
    if (Character::MovementController* movement = movement_.Get()) {
        movement->StopMoving();
    }
    StopRoutine(unstunAnimation_);
}

}  // namespace Ostrel
