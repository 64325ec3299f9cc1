#include "engine/physics/PhysicsBody.h"

#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

namespace {

// Pose versions of every body of the run: one counter, so that no two
// bodies (nor a body and one gone before it) ever share a version.
std::uint64_t NextPoseVersion() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

PhysicsBody::PhysicsBody(Collider& collider)
    : collider_(&collider),
      transform_(&collider.GetTransform()),
      object_(std::make_unique<btCollisionObject>()),
      poseVersion_(NextPoseVersion()) {
    object_->setUserPointer(this);
}

PhysicsBody::~PhysicsBody() = default;

PhysicsBody& PhysicsBody::Of(const btCollisionObject& object) {
    return *static_cast<PhysicsBody*>(object.getUserPointer());
}

void PhysicsBody::Sync(btCollisionWorld& world, bool colliderChanged) {
    bool rebuild = !synced_;
    if (colliderChanged || !synced_) {
        localCenter_ = collider_->ShapeCenter();
        rebuild = rebuild || shapeVersion_ != collider_->shapeVersion_;
    }
    // The same composition as Collider::WorldShapePose, from the transform
    // alone.
    const Quaternion rotation = transform_->Rotation();
    const Vector3 scale = transform_->LossyScale();
    const Vector3 center = transform_->Position() + rotation * Vector3::Scale(scale, localCenter_);
    if (rebuild || !SameBits(scale_, scale)) {
        shapeVersion_ = collider_->shapeVersion_;
        Rebuild(world, scale);
    } else if (SameBits(center_, center) && SameBits(rotation_, rotation)) {
        return;
    }
    poseVersion_ = NextPoseVersion();
    synced_ = true;
    center_ = center;
    rotation_ = rotation;
    object_->setWorldTransform(btTransform(ToBullet(rotation), ToBullet(center)));
    if (shape_ && !inWorld_) {
        world.addCollisionObject(object_.get());
        inWorld_ = true;
    } else if (inWorld_) {
        world.updateSingleAabb(object_.get());
    }
}

void PhysicsBody::Rebuild(btCollisionWorld& world, const Vector3& scale) {
    // Out and back in, so that the broadphase entry is made for the new shape.
    Leave(world);
    scale_ = scale;
    shape_ = collider_->BuildShape(scale);
    object_->setCollisionShape(shape_ ? &shape_->Get() : nullptr);
}

void PhysicsBody::Leave(btCollisionWorld& world) {
    if (inWorld_) {
        world.removeCollisionObject(object_.get());
        inWorld_ = false;
    }
}

bool PhysicsBody::ContainsPoint(const Vector3& point) const {
    if (!shape_) {
        return false;
    }
    const Vector3 local = Quaternion::Inverse(rotation_) * (point - center_);
    return shape_->ContainsLocal(local);
}

}  // namespace engine
