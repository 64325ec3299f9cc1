/*
 * Derives the box's world size in HalfExtents and uses it for the collision shape, the bounds and
 * the triangles alike, so the three agree under any scale. Setters store the value and then notify
 * the base collider.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/ShapeTriangles.h"

namespace engine {

namespace {

Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

const bool BoxCollider::reflected_ = [] {
    RegisterType<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::center_)
        .Field("size", &BoxCollider::size_);
    return true;
}();

Bounds RotatedBoxBounds(const Vector3& center, const Quaternion& rotation,
                        const Vector3& halfExtents) {
    // Each half edge is rotated on its own and the absolute parts are added, which gives the
    // farthest corner per axis. Half extents of 1 turned 45 degrees about y reach 0.707 + 0.707 =
    // 1.414 along x and z, and 1 along y.
    const Vector3 ax = Abs(rotation * Vector3(halfExtents.x, 0.0f, 0.0f));
    const Vector3 ay = Abs(rotation * Vector3(0.0f, halfExtents.y, 0.0f));
    const Vector3 az = Abs(rotation * Vector3(0.0f, 0.0f, halfExtents.z));
    return Bounds(center, ax + ay + az);
}

void BoxCollider::SetCenter(const Vector3& center) {
    center_ = center;
    // BuildShape does not use the centre, so this is reported apart from a change of size.
    CenterChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    ShapeChanged();
}

Vector3 BoxCollider::HalfExtents(const Vector3& lossyScale) const {
    // A mirrored scale or negative size still gives a positive extent: size 2 at scale -3 gives 3.
    const Vector3 half = Abs(Vector3::Scale(size_, lossyScale)) * 0.5f;
    const float min = ColliderShape::kMinDimension;
    return {std::fmax(half.x, min), std::fmax(half.y, min), std::fmax(half.z, min)};
}

Bounds BoxCollider::GetBounds() const {
    const ShapePose pose = WorldShapePose();
    return RotatedBoxBounds(pose.center, pose.rotation, HalfExtents(pose.scale));
}

void BoxCollider::AppendWorldTriangles(std::vector<Vector3>& vertices,
                                       std::vector<int>& indices) const {
    const ShapePose pose = WorldShapePose();
    AppendBoxTriangles(pose.center, pose.rotation, HalfExtents(pose.scale), vertices, indices);
}

std::unique_ptr<ColliderShape> BoxCollider::BuildShape(const Vector3& lossyScale) const {
    return ColliderShape::Box(HalfExtents(lossyScale));
}

}  // namespace engine
