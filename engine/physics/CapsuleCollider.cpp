/*
 * Turns the authored radius, height and direction into world dimensions in one place,
 * WorldDimensions, which the shape, the bounds and the triangles share. The result is a radius,
 * the distance from the centre to each cap's centre, and the index of the long axis.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/ShapeTriangles.h"

namespace engine {

const bool CapsuleCollider::reflected_ = [] {
    // These numbers double as axis indices, since WorldDimensions casts the direction to int and
    // indexes the scale with it.
    RegisterEnum<CapsuleDirection>("CapsuleDirection", {{"X", 0}, {"Y", 1}, {"Z", 2}});
    RegisterType<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("center", &CapsuleCollider::center_)
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
    return true;
}();

void CapsuleCollider::SetCenter(const Vector3& center) {
    center_ = center;
    CenterChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
    direction_ = direction;
    ShapeChanged();
}

CapsuleCollider::Dimensions CapsuleCollider::WorldDimensions(const Vector3& s) const {
    int axis = static_cast<int>(direction_);
    if (axis < 0 || axis > 2) {
        // Only a bad number in authored data gets here; the capsule stands.
        axis = 1;
    }
    const Vector3 scale(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
    // The larger of the two cross scales keeps the section round. Along y with scale (2, 3, -4),
    // radius 0.5 becomes 0.5 * 4 = 2 and height 2 becomes 6, so each cap centre lies 6 / 2 - 2 = 1
    // from the middle.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = std::max(std::fabs(radius_) * across, ColliderShape::kMinDimension);
    const float height = std::fabs(height_) * scale[axis];
    // Height includes the caps. When it is less than twice the radius the middle part vanishes and
    // a sphere remains: radius 1 with height 1 gives 0, not -0.5.
    return {radius, std::max(0.0f, height * 0.5f - radius), axis};
}

Bounds CapsuleCollider::GetBounds() const {
    const ShapePose pose = WorldShapePose();
    const Dimensions d = WorldDimensions(pose.scale);
    Vector3 half;
    half[d.axis] = d.halfHeight;
    const Vector3 tip = pose.rotation * half;  // from the centre to one cap centre
    const Vector3 reach(std::fabs(tip.x), std::fabs(tip.y), std::fabs(tip.z));
    // The caps are spheres, so rotation moves only their centres and the radius is added equally
    // on each axis. An upright capsule with half height 1 and radius 2 reaches (2, 3, 2).
    return Bounds(pose.center, reach + Vector3::One() * d.radius);
}

void CapsuleCollider::AppendWorldTriangles(std::vector<Vector3>& vertices,
                                           std::vector<int>& indices) const {
    const ShapePose pose = WorldShapePose();
    const Dimensions d = WorldDimensions(pose.scale);
    AppendCapsuleTriangles(pose.center, pose.rotation, d.radius, d.halfHeight, d.axis, vertices,
                           indices);
}

std::unique_ptr<ColliderShape> CapsuleCollider::BuildShape(const Vector3& lossyScale) const {
    // WorldDimensions makes the fallback silently because bounds and triangle calls go through it
    // too; warning here ties the message to building a shape.
    if (direction_ != CapsuleDirection::X && direction_ != CapsuleDirection::Y &&
        direction_ != CapsuleDirection::Z) {
        Debug::LogWarningFormat(
            "Capsule collider on '{0}' has an unknown direction {1}; it stands along y", Name(),
            static_cast<int>(direction_));
    }
    const Dimensions d = WorldDimensions(lossyScale);
    return ColliderShape::Capsule(d.radius, d.halfHeight, d.axis);
}

}  // namespace engine
