#include "engine/physics/Collider.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

const bool Collider::reflected_ = [] {
    RegisterType<Collider>("Collider")
        .Base<Behaviour>()
        .Field("isTrigger", &Collider::isTrigger_)
        .Field("material", &Collider::material_);
    return true;
}();

Collider::~Collider() {
    // OnDisable normally took the body away already; this covers a collider
    // torn down without its lifecycle (no contacts are reported from here,
    // as the derived parts are already gone).
    if (physics_ != nullptr) {
        physics_->Detach(*this);
    }
}

void Collider::OnEnable() {
    PhysicsWorld::Of(GetGameObject().GetWorld()).Add(*this);
}

void Collider::OnDisable() {
    if (physics_ != nullptr) {
        physics_->Remove(*this);
    }
}

Collider::ShapePose Collider::WorldShapePose() const {
    const Transform& t = GetTransform();
    ShapePose pose;
    pose.rotation = t.Rotation();
    pose.scale = t.LossyScale();
    pose.center = t.Position() + pose.rotation * Vector3::Scale(pose.scale, ShapeCenter());
    return pose;
}

void Collider::ShapeChanged() {
    ++shapeVersion_;
    if (physics_ != nullptr) {
        physics_->MarkChanged(*this);
    }
}

void Collider::CenterChanged() {
    if (physics_ != nullptr) {
        physics_->MarkChanged(*this);
    }
}

}  // namespace engine
