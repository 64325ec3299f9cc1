#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

class GameObject;
class Transform;

// One hit of a ray or sphere cast. A hit built by hand may have no collider,
// and a stored hit reads as having none once its collider is destroyed.
struct RaycastHit {
    Ref<Collider> collider;
    // World space. For a sphere cast, the point of contact on the collider.
    Vector3 point;
    // Unit normal of the surface hit, facing the caster.
    Vector3 normal;
    // Metres along the ray from its origin (for a sphere cast, how far the
    // sphere's centre travelled before the contact).
    float distance = 0.0f;

    [[nodiscard]] Collider* GetCollider() const { return collider.Get(); }
    // The collider's transform and object; null without a live collider.
    [[nodiscard]] Transform* GetTransform() const;
    [[nodiscard]] GameObject* GetGameObject() const;
};

}  // namespace engine
