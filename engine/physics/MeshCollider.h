#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A static triangle-mesh collider. Authored fields (besides the collider's):
// "vertices" (points in the object's own axes) and "indices" (three vertex
// indices per triangle). In the world each vertex is scaled by the lossy
// scale, then turned and moved with the object. The mesh is a two-sided
// surface: rays hit it from either side and nothing is "inside" it. A
// triangle naming a vertex that does not exist is dropped, and a count of
// indices that is not a multiple of three drops the rest; both are warnings
// naming the object. Triggers need a primitive on the other side (two meshes
// never touch).
class MeshCollider final : public Collider {
public:
    [[nodiscard]] const std::vector<Vector3>& Vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<int>& Indices() const { return indices_; }
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);

    [[nodiscard]] Bounds GetBounds() const override;
    // As the mesh was given; under a mirroring scale (an odd number of
    // negative components) the triangles are flipped to keep their facing.
    void AppendWorldTriangles(std::vector<Vector3>& vertices,
                              std::vector<int>& indices) const override;

protected:
    [[nodiscard]] std::unique_ptr<ColliderShape> BuildShape(
        const Vector3& lossyScale) const override;

private:
    static const bool reflected_;
    // The indices of the triangles that name existing vertices.
    [[nodiscard]] std::vector<int> ValidIndices() const;

    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    mutable std::uint32_t warnedVersion_ = ~0u;
    std::uint32_t meshVersion_ = 0;
};

}  // namespace engine
