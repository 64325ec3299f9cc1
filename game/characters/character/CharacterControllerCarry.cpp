// The silent kill and the pick-up and drop of a body: a character acting on
// another character.

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/math/Quaternion.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/audio/SoundManager.h"

namespace Ostrel {

namespace {

// The probe in front of the player on dropping: a sphere of this radius,
// this far ahead of the player.
constexpr float kDropProbeRadius = 0.3f;
constexpr float kDropProbeAhead = 0.3f;

}  // namespace

// ---- silent kill ----

bool CharacterController::CanSilentKillNow() const {
    return !Stunned && container_.Get() == nullptr && CanSilentKill;
}

bool CharacterController::SilentKill(CharacterController& victim) {
    if (!CanSilentKillNow()) {
        return false;
    }
    if (!silentKillTask_.IsRunning()) {
        silentKillTask_ = StartRoutine(SilentKillRoutine(engine::Ref<CharacterController>(victim)));
    }
    return true;
}

// The victim may be destroyed while the choreography runs: it is held by a
// reference that reads empty then, and the killer is released all the same.
engine::Routine CharacterController::SilentKillRoutine(engine::Ref<CharacterController> victim) {
    CharacterController* target = victim.Get();
    if (target == nullptr) {
        co_return;
    }
    target->IsSilentKill = true;
    SetMovementEnabled(false);
    CanInteract = false;
    target->Interactable = false;
    target->Kill(&GetGameObject(), false, true);

    engine::NavMeshHit hit;
    const bool behindObstacle =
        engine::NavMesh::Raycast(GetTransform().Position(), target->GetTransform().Position(), hit,
                                 engine::NavMesh::AllAreas);
    Character::AnimationController* animation = animation_.Get();
    Character::AnimationController* victimAnimation = target->GetAnimationController();
    if (animation != nullptr && victimAnimation != nullptr) {
        const engine::RoutineHandle choreography = animation->StartRoutine(
            animation->SilentKillTask(victimAnimation, SilentKillStopDistance, behindObstacle));
        if (choreography.IsRunning()) {
            engine::WaitWhile running([choreography] { return choreography.IsRunning(); });
            co_await running;
        }
    }

    CanInteract = true;
    if (CharacterController* still = victim.Get()) {
        still->Interactable = true;
    }
    SetMovementEnabled(true);
}

// ---- pick-up and drop ----

void CharacterController::OnDrag(CharacterController& cargo) {
    if (Environment::BaseContainer* slot = personalContainer_.Get()) {
        slot->Put(cargo);
    }
}

void CharacterController::OnDragMe(CharacterController& /*porter*/) {
    StopRoutine(unstunAnimation_);
    if (Character::ColliderController* collider = collider_.Get()) {
        collider->DisableColliders();
    }
    if (Character::AnimationController* animation = animation_.Get()) {
        animation->SetCaried(true);
    }
    SoundManager::Play3DSound("Body_pickup", GetTransform().Position(), 0);
    StunTimer = NoTimer;
}

void CharacterController::OnDrop(CharacterController& /*cargo*/) {
    if (Environment::BaseContainer* slot = personalContainer_.Get()) {
        slot->Extract(nullptr);
    }
}

// A body dropped against a wall would lie with its head in it: it is turned
// to lie away from the wall instead.
void CharacterController::OnDropMe() {
    if (Character::AnimationController* animation = animation_.Get()) {
        animation->SetCaried(false);
    }
    SoundManager::Play3DSound("Body_drop", GetTransform().Position(), 0);
    if (Character::ColliderController* collider = collider_.Get()) {
        collider->EnableColliders();
    }
    if (const CharacterController* player = LocalPlayer()) {
        const engine::Transform& at = player->GetTransform();
        const engine::Vector3 centre = at.Position() + at.Forward() * kDropProbeAhead;
        if (engine::Physics::CheckSphere(centre, kDropProbeRadius,
                                         engine::LayerMask::GetMask({"Visibility"}))) {
            GetTransform().Rotate(engine::Vector3(0.0f, 180.0f, 0.0f),
                                  engine::Transform::Space::World);
        }
    }
    if (!Dead) {
        StunTimer = DropStunTime;
        if (Stunned) {
            SetMovementEnabled(false);
        }
    } else {
        SetMovementEnabled(false);
    }
}

}  // namespace Ostrel
