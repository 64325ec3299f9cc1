/*
 * Moves, switches and flattens a character's capsule through references that FindParts looks up
 * once and caches. The switching and stun methods call FindParts themselves, so they also work
 * before Awake has run. FixedUpdate makes no lookup and simply skips its step while either
 * reference is empty.
 */
#include "game/characters/character/ColliderController.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/framework/core/Utils.h"

namespace Ostrel::Character {

namespace {

constexpr const char* kRaycastTarget = "RaycastTarget";

// The lambda runs during static initialisation, so the type is registered without an explicit
// call.
const bool kRegistered = [] {
    engine::RegisterType<ColliderController>("Ostrel.Character.ColliderController")
        .Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void ColliderController::Awake() {
    FindParts();
}

void ColliderController::FindParts() {
    if (partsFound_) {
        return;
    }
    // Set before the lookups, so a missing part is reported once and not searched for again on
    // later calls.
    partsFound_ = true;
    collider_ = GetComponent<engine::CapsuleCollider>();
    raycastTarget_ = Tools::Utils::DepthFindChild(GetTransform(), kRaycastTarget);
    if (engine::CapsuleCollider* capsule = collider_.Get()) {
        // Read before SetStunned can write a height, because SetStunned calls FindParts first;
        // otherwise 0 could be kept as the base height.
        baseHeight_ = capsule->Height();
    } else {
        engine::Debug::LogWarningFormat(
            "ColliderController on '{0}' finds no capsule collider on its object; its capsule "
            "is neither switched nor flattened",
            GetGameObject().Name());
    }
    if (!raycastTarget_) {
        engine::Debug::LogWarningFormat(
            "ColliderController on '{0}' finds no child \"{1}\"; the capsule keeps its authored "
            "centre",
            GetGameObject().Name(), kRaycastTarget);
    }
}

void ColliderController::FixedUpdate() {
    engine::CapsuleCollider* capsule = collider_.Get();
    const engine::Transform* target = raycastTarget_.Get();
    if (capsule == nullptr || target == nullptr) {
        return;
    }
    // The capsule's centre is a local position, so the target's world position has to be
    // converted.
    capsule->SetCenter(GetTransform().InverseTransformPoint(target->Position()));
}

void ColliderController::DisableColliders() {
    FindParts();
    if (Enabled() && collider_) {
        collider_->SetEnabled(false);
    }
}

void ColliderController::EnableColliders() {
    FindParts();
    if (Enabled() && collider_) {
        collider_->SetEnabled(true);
    }
}

void ColliderController::SetStunned(bool stunned) {
    FindParts();
    if (engine::CapsuleCollider* capsule = collider_.Get()) {
        // This does not depend on Enabled, unlike the two switches above. A base height of 1.8
        // goes to 0 when stunned and back to 1.8 afterwards.
        capsule->SetHeight(stunned ? 0.0f : baseHeight_);
    }
}

}  // namespace Ostrel::Character
