#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

class btCollisionObject;
class btCollisionWorld;

namespace engine {

class Collider;
class ColliderShape;
class Transform;

// The Bullet object of one enabled collider, and the pose and shape it was
// last brought up to date with. Owned by the physics world; the collider
// takes its body away (OnDisable) before it is destroyed, so the collider a
// body names is always alive.
class PhysicsBody {
public:
    explicit PhysicsBody(Collider& collider);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    [[nodiscard]] Collider& GetCollider() const { return *collider_; }
    [[nodiscard]] btCollisionObject& Object() const { return *object_; }
    // In Bullet's world (false while the collider has no shape, such as an
    // empty mesh).
    [[nodiscard]] bool InWorld() const { return inWorld_; }

    // Brings the Bullet object up to date with the collider's transform and
    // shape, and its broadphase entry with it, adding it to or taking it out
    // of `world` as it gains or loses a shape. Without `colliderChanged` only
    // the transform is read, and the centre and shape of the last full read
    // are kept (colliders announce their own changes).
    void Sync(btCollisionWorld& world, bool colliderChanged);
    // Takes the object out of `world`.
    void Leave(btCollisionWorld& world);

    // Changes (to a number no body had before) whenever Sync moves or
    // reshapes the Bullet object; what was computed from the object's pose
    // and shape holds while it stays the same.
    [[nodiscard]] std::uint64_t PoseVersion() const { return poseVersion_; }

    // Whether a world point lies strictly inside the shape as last synced.
    [[nodiscard]] bool ContainsPoint(const Vector3& point) const;

    // The body of a Bullet object made by this class.
    [[nodiscard]] static PhysicsBody& Of(const btCollisionObject& object);

private:
    void Rebuild(btCollisionWorld& world, const Vector3& scale);

    Collider* collider_;    // non-owning; see above
    Transform* transform_;  // the collider's, which lives as long
    std::unique_ptr<btCollisionObject> object_;
    std::unique_ptr<ColliderShape> shape_;
    Vector3 localCenter_;
    Vector3 center_;
    Quaternion rotation_;
    Vector3 scale_;
    std::uint32_t shapeVersion_ = 0;
    std::uint64_t poseVersion_;
    bool synced_ = false;
    bool inWorld_ = false;
};

}  // namespace engine
