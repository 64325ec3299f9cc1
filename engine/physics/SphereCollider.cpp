/*
 * Turns an authored centre and radius into the sphere's world bounds, triangles and collision
 * shape. All three take their size from WorldRadius, so they agree; the setters store the value as
 * given and then notify the base class.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/ShapeTriangles.h"

namespace engine {

const bool SphereCollider::reflected_ = [] {
    RegisterType<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::center_)
        .Field("radius", &SphereCollider::radius_);
    return true;
}();

void SphereCollider::SetCenter(const Vector3& center) {
    center_ = center;
    CenterChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

float SphereCollider::WorldRadius(const Vector3& s) const {
    // A sphere cannot stretch into an ellipsoid, so the largest axis wins: radius 0.5 under scale
    // (1, -3, 2) gives 1.5. Absolute values keep mirrored scales positive.
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return std::max(std::fabs(radius_) * scale, ColliderShape::kMinDimension);
}

Bounds SphereCollider::GetBounds() const {
    const ShapePose pose = WorldShapePose();
    return Bounds(pose.center, Vector3::One() * WorldRadius(pose.scale));
}

void SphereCollider::AppendWorldTriangles(std::vector<Vector3>& vertices,
                                          std::vector<int>& indices) const {
    const ShapePose pose = WorldShapePose();
    // Half height 0 makes the capsule a sphere.
    AppendCapsuleTriangles(pose.center, pose.rotation, WorldRadius(pose.scale), 0.0f, 1, vertices,
                           indices);
}

std::unique_ptr<ColliderShape> SphereCollider::BuildShape(const Vector3& lossyScale) const {
    return ColliderShape::Sphere(WorldRadius(lossyScale));
}

}  // namespace engine
