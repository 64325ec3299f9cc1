// A character in the one-slot holder scheme: as the contents of a hiding
// place or a carry slot, and as the owner of its own carry slot.

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Quaternion.h"
#include "game/characters/character/CharacterController.h"

namespace Ostrel {

// ---- as contents ----

void CharacterController::ApplyContainerPose(Environment::BaseContainer& container) {
    Character::AnimationController* animation = animation_.Get();
    if (animation != nullptr) {
        animation->SetCaried(container.IsPlayer);
    }
    if (container.IsSeat) {
        engine::Debug::Log("Посадили на унитаз");
        if (animation != nullptr) {
            animation->PutOnSeat();
        }
    }
}

void CharacterController::OnPlacedInContainer(Environment::BaseContainer& container,
                                              bool /*hide*/) {
    container_ = engine::Ref<Environment::BaseContainer>(container);
    ApplyContainerPose(container);
    SetMovementEnabled(false);
}

// Only the yaw of the release pose is kept: a body stands upright again.
void CharacterController::OnExtractFromContainer(const engine::Vector3& position,
                                                 const engine::Quaternion& rotation) {
    const float yaw = rotation.EulerAngles().y;
    GetTransform().SetPositionAndRotation(position, engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    if (Character::ColliderController* collider = collider_.Get()) {
        collider->EnableColliders();
    }
    container_.Reset();
}

// A living body stashed in a hiding place stays down for another full stun
// length, then wakes and is ejected; a carried one never wakes.
void CharacterController::OnChangeContainer(Environment::BaseContainer& container) {
    StunTimer = NoTimer;
    const Environment::BaseContainer* previous = container_.Get();
    if (previous != nullptr && previous->IsPlayer) {
        if (ScoreManager* score = ScoreManager::Main()) {
            score->FireCustomScore("HideBody", *this);
        }
    }
    container_ = engine::Ref<Environment::BaseContainer>(container);
    ApplyContainerPose(container);
    if (!Dead && !container.IsPlayer) {
        StunTimer = StunTime;
    }
}

void CharacterController::Show(bool replay) {
    if (!replay && !Hidden) {
        return;
    }
    Hidden = false;
    if (VisibleObject* visible = visible_.Get()) {
        visible->SetForceHide(false);
        visible->Show();
    }
    if (Character::IArsenal* arsenal = Arsenal()) {
        arsenal->Show();
    }
    if (!Stunned) {
        SetAgentEnabled(true);
    }
}

void CharacterController::ShowImmediate() {
    Hidden = false;
    if (VisibleObject* visible = visible_.Get()) {
        visible->SetForceHide(false);
        visible->ShowImmediate();
    }
    if (Character::IArsenal* arsenal = Arsenal()) {
        arsenal->ShowImmediate();
    }
}

void CharacterController::Hide(Action action) {
    Hidden = true;
    if (VisibleObject* visible = visible_.Get()) {
        visible->Hide(false, std::move(action));
        visible->SetForceHide(true);
    } else if (action) {
        // Nothing fades: the object is as hidden as it gets at once.
        action();
    }
    if (Character::IArsenal* arsenal = Arsenal()) {
        arsenal->Hide();
    }
    if (Character::ColliderController* collider = collider_.Get()) {
        collider->DisableColliders();
    }
    SetAgentEnabled(false);
}

void CharacterController::HideImmediate() {
    Hidden = true;
    if (VisibleObject* visible = visible_.Get()) {
        visible->Hide(true, {});
        visible->SetForceHide(true);
    }
    if (Character::IArsenal* arsenal = Arsenal()) {
        arsenal->HideImmediate();
    }
}

// ---- as owner of the carry slot ----

void CharacterController::OnContentsPlaced(Environment::IWearable& contents) {
    if (Environment::BaseContainer* slot = personalContainer_.Get()) {
        slot->Contain = engine::Ref<engine::GameObject>(contents.WearableObject());
    }
    Character::AnimationController* animation = animation_.Get();
    if (animation == nullptr) {
        return;
    }
    if (contents.Character() != nullptr) {
        animation->SetCarying(true);
    } else {
        animation->SetCarryBox(true, false);
    }
}

void CharacterController::OnContentsRemoved(Environment::IWearable& contents) {
    Character::AnimationController* animation = animation_.Get();
    if (animation == nullptr) {
        return;
    }
    if (contents.Character() != nullptr) {
        animation->SetCarying(false);
    } else {
        animation->SetCarryBox(false, false);
    }
}

void CharacterController::OnChangePersonalContainer(Environment::BaseContainer& source,
                                                    Environment::BaseContainer& /*destination*/) {
    if (Character::AnimationController* animation = animation_.Get()) {
        animation->SetCarying(!source.IsPlayer);
    }
}

}  // namespace Ostrel
