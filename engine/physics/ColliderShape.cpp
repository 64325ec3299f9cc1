/*
 * Builds the Bullet shape for a collider at one fixed scale and tells whether a point lies inside
 * it. The factories fix the sizes, keep them beside the Bullet object and return null only for a
 * mesh without triangles or vertices. ContainsLocal works from those kept sizes and never asks
 * Bullet.
 */
#include "engine/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"

namespace engine {

namespace {

// Dropping the sign lets a mirroring scale give the same size: -2 becomes 2, while 0 becomes
// 0.0001.
float AtLeastMin(float value) {
    return std::max(std::fabs(value), ColliderShape::kMinDimension);
}

}  // namespace

ColliderShape::ColliderShape(Kind kind) : kind_(kind) {}

// Defined here because the header only forward-declares the Bullet types, and unique_ptr needs
// them complete to delete them.
ColliderShape::~ColliderShape() = default;

std::unique_ptr<ColliderShape> ColliderShape::Box(const Vector3& halfExtents) {
    std::unique_ptr<ColliderShape> s(new ColliderShape(Kind::Box));
    s->halfExtents_ =
        Vector3(AtLeastMin(halfExtents.x), AtLeastMin(halfExtents.y), AtLeastMin(halfExtents.z));
    s->shape_ = std::make_unique<btBoxShape>(ToBullet(s->halfExtents_));
    return s;
}

std::unique_ptr<ColliderShape> ColliderShape::Sphere(float radius) {
    std::unique_ptr<ColliderShape> s(new ColliderShape(Kind::Sphere));
    s->radius_ = AtLeastMin(radius);
    s->shape_ = std::make_unique<btSphereShape>(s->radius_);
    return s;
}

std::unique_ptr<ColliderShape> ColliderShape::Capsule(float radius, float halfHeight, int axis) {
    // Also catches a negative half height, so the code below always has a real segment between the
    // caps.
    if (halfHeight < kMinDimension) {
        return Sphere(radius);
    }
    std::unique_ptr<ColliderShape> s(new ColliderShape(Kind::Capsule));
    s->radius_ = AtLeastMin(radius);
    s->halfHeight_ = halfHeight;
    s->axis_ = std::clamp(axis, 0, 2);
    const float height = 2.0f * halfHeight;
    switch (s->axis_) {
        case 0:
            s->shape_ = std::make_unique<btCapsuleShapeX>(s->radius_, height);
            break;
        case 2:
            s->shape_ = std::make_unique<btCapsuleShapeZ>(s->radius_, height);
            break;
        default:
            s->shape_ = std::make_unique<btCapsuleShape>(s->radius_, height);
            break;
    }
    return s;
}

std::unique_ptr<ColliderShape> ColliderShape::Mesh(std::span<const Vector3> vertices,
                                                   std::span<const int> indices) {
    // Integer division drops an incomplete last triangle: 7 indices give 2 triangles, and 6
    // indices are copied.
    const std::size_t triangles = indices.size() / 3;
    if (triangles == 0 || vertices.empty()) {
        return nullptr;
    }
    std::unique_ptr<ColliderShape> s(new ColliderShape(Kind::Mesh));
    s->vertexData_.reserve(vertices.size() * 3);
    for (const Vector3& v : vertices) {
        s->vertexData_.insert(s->vertexData_.end(), {v.x, v.y, v.z});
    }
    s->indexData_.assign(indices.begin(), indices.begin() + static_cast<long>(triangles * 3));
    // Bullet keeps these pointers and does not copy the data, so neither vector may be resized
    // from here on.
    s->meshArrays_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangles), s->indexData_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), s->vertexData_.data(),
        static_cast<int>(3 * sizeof(float)));
    s->shape_ = std::make_unique<btBvhTriangleMeshShape>(s->meshArrays_.get(), true);
    return s;
}

bool ColliderShape::ContainsLocal(const Vector3& p) const {
    switch (kind_) {
        case Kind::Box:
            return std::fabs(p.x) < halfExtents_.x && std::fabs(p.y) < halfExtents_.y &&
                   std::fabs(p.z) < halfExtents_.z;
        case Kind::Sphere:
            return p.SqrMagnitude() < radius_ * radius_;
        case Kind::Capsule: {
            Vector3 nearest;
            // The closest point on the segment between the cap centres. With axis 1 and half
            // height 0.5, (0.3, 0.9, 0) gives (0, 0.5, 0); the squared distance 0.25 is inside a
            // radius of 0.6.
            nearest[axis_] = std::clamp(p[axis_], -halfHeight_, halfHeight_);
            return (p - nearest).SqrMagnitude() < radius_ * radius_;
        }
        case Kind::Mesh:
            return false;
    }
    return false;
}

}  // namespace engine
