/*
 * Turns an authored triangle list into a Bullet mesh, a world-space box and world-space triangles.
 * Both triangle outputs go through ValidIndices, so they leave out the same bad triangles. The box
 * is taken from the vertices alone and needs no valid triangle.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

const bool MeshCollider::reflected_ = [] {
    RegisterType<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Field("vertices", &MeshCollider::vertices_)
        .Field("indices", &MeshCollider::indices_);
    return true;
}();

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // A new version lets ValidIndices warn again, once, about the new mesh.
    ++meshVersion_;
    ShapeChanged();
}

// Filters on every call but warns only on the first one for each mesh version. The two versions
// start out different, so a mesh that was never passed to SetMesh gets its warnings too.
std::vector<int> MeshCollider::ValidIndices() const {
    const bool warn = warnedVersion_ != meshVersion_;
    warnedVersion_ = meshVersion_;
    if (warn && indices_.size() % 3 != 0) {
        Debug::LogWarningFormat(
            "Mesh collider on '{0}' has {1} indices, not a multiple of three; the last {2} are "
            "ignored",
            Name(), indices_.size(), indices_.size() % 3);
    }
    std::vector<int> valid;
    valid.reserve(indices_.size());
    const auto count = static_cast<long long>(vertices_.size());
    std::size_t dropped = 0;
    // Adding to t avoids the wrap-around that size() - 2 would have on an empty list. With 7
    // indices, t takes 0 and 3, and the seventh is never read.
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const int a = indices_[t];
        const int b = indices_[t + 1];
        const int c = indices_[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            ++dropped;
            continue;
        }
        valid.insert(valid.end(), {a, b, c});
    }
    if (warn && dropped > 0) {
        Debug::LogWarningFormat(
            "Mesh collider on '{0}': triangles naming vertices that do not exist are dropped "
            "({1} of them; the mesh has {2} vertices)",
            Name(), dropped, vertices_.size());
    }
    return valid;
}

Bounds MeshCollider::GetBounds() const {
    const ShapePose pose = WorldShapePose();
    if (vertices_.empty()) {
        return Bounds(pose.center, Vector3::Zero());
    }
    // Starts from a real vertex, since starting from the centre would stretch the box to the
    // object's origin even when the mesh lies away from it.
    Bounds bounds(pose.center + pose.rotation * Vector3::Scale(vertices_[0], pose.scale),
                  Vector3::Zero());
    for (const Vector3& v : vertices_) {
        bounds.Encapsulate(pose.center + pose.rotation * Vector3::Scale(v, pose.scale));
    }
    return bounds;
}

void MeshCollider::AppendWorldTriangles(std::vector<Vector3>& vertices,
                                        std::vector<int>& indices) const {
    const std::vector<int> valid = ValidIndices();
    if (valid.empty()) {
        return;
    }
    const ShapePose pose = WorldShapePose();
    // The caller's list may already hold other colliders' vertices: with 4 there, this mesh's
    // vertex 0 becomes index 4.
    const int base = static_cast<int>(vertices.size());
    for (const Vector3& v : vertices_) {
        vertices.push_back(pose.center + pose.rotation * Vector3::Scale(v, pose.scale));
    }
    // An odd number of negative factors turns the winding round, so the last two corners are
    // swapped: under (-1, 1, 1) triangle 0, 1, 2 is written as 0, 2, 1.
    const bool mirrored = pose.scale.x * pose.scale.y * pose.scale.z < 0.0f;
    for (std::size_t t = 0; t < valid.size(); t += 3) {
        const int b = valid[t + (mirrored ? 2 : 1)];
        const int c = valid[t + (mirrored ? 1 : 2)];
        indices.insert(indices.end(), {base + valid[t], base + b, base + c});
    }
}

// Only the scale is baked in; rotation and position belong to the body's pose. Unused vertices
// stay in the list so that the indices keep their meaning.
std::unique_ptr<ColliderShape> MeshCollider::BuildShape(const Vector3& lossyScale) const {
    const std::vector<int> valid = ValidIndices();
    std::vector<Vector3> scaled;
    scaled.reserve(vertices_.size());
    for (const Vector3& v : vertices_) {
        scaled.push_back(Vector3::Scale(v, lossyScale));
    }
    return ColliderShape::Mesh(scaled, valid);
}

}  // namespace engine
