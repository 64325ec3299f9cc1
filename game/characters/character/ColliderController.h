#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/world/visibility/IColliderSwitch.h"

namespace engine {
class CapsuleCollider;
class Transform;
}  // namespace engine

namespace Ostrel::Character {

// Keeps a character's capsule on its moving body and flattens it for a
// knocked-out one. Found when created: the capsule collider on the same
// object and the child "RaycastTarget" (depth-first); the capsule's authored
// height is kept as the base height. At every physics step the capsule's
// centre follows "RaycastTarget" (the animated chest) in the object's own
// space. A character without either part logs a warning naming its object,
// and the operations that need the missing part do nothing.
class ColliderController final : public engine::Behaviour, public Environment::IColliderSwitch {
public:
    // Switch the capsule off / on, only while this component is enabled;
    // disabled, they do nothing (a restored dead body freezes its capsule).
    void DisableColliders() override;
    void EnableColliders() override;
    // Height 0 when stunned (the capsule is then a sphere of its radius),
    // else the base height.
    void SetStunned(bool stunned);

    [[nodiscard]] float BaseHeight() const { return baseHeight_; }
    [[nodiscard]] engine::CapsuleCollider* Capsule() const { return collider_.Get(); }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Fixed;
    }

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    // Looks the capsule and "RaycastTarget" up once and keeps the base
    // height; run when created, or by the first operation that comes before.
    void FindParts();

    engine::Ref<engine::Transform> raycastTarget_;
    engine::Ref<engine::CapsuleCollider> collider_;
    float baseHeight_ = 0.0f;
    bool partsFound_ = false;
};

}  // namespace Ostrel::Character
