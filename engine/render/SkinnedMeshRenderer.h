#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;

// Draws a mesh deformed by bones: vertex positions and normals follow the
// bones named by the mesh's bone weights (linear blend of bone placement x
// bind pose), the usual skinning. Its bounds are the mesh's bind-pose box
// placed by the renderer's transform (animation that moves the body far
// from its bind pose is not followed by the box).
//
// Authored fields: "sharedMesh" (mesh resource), "bones" (transforms, in
// the order of the mesh's bind poses), "rootBone".
class SkinnedMeshRenderer final : public Renderer {
public:
    [[nodiscard]] const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    [[nodiscard]] const std::vector<Ref<Transform>>& Bones() const { return bones_; }
    void SetBones(std::vector<Ref<Transform>> bones) { bones_ = std::move(bones); }
    [[nodiscard]] Transform* RootBone() const { return rootBone_.Get(); }
    void SetRootBone(Transform* bone) { rootBone_ = bone; }

    // Writes the mesh in its current pose into `out`, in the renderer's
    // local space (without its scale unless useScale): positions, normals,
    // texture coordinates, colours and every sub-mesh. Vertices without
    // usable weights (no weights, a bone index outside Bones(), a destroyed
    // bone, no bind pose) keep their bind-pose place; when any are found a
    // warning names the renderer. Without a mesh `out` is cleared.
    void BakeMesh(Mesh& out, bool useScale = false) const;

    [[nodiscard]] engine::Bounds GetBounds() const override;
    [[nodiscard]] bool HasGeometry() const override;

private:
    static const bool kRegistered;

    // The matrix taking the bind-pose vertex to the renderer's space for one
    // bone; false when that bone cannot be used.
    bool BoneMatrix(std::int32_t bone, const Matrix4x4& toLocal, Matrix4x4& out) const;
    // Moves one bind-pose vertex (and its normal, when given) into the
    // current pose; false when a weighted bone could not be used (the vertex
    // then follows the usable ones, or stays put when there are none).
    bool SkinVertex(std::size_t v, const Matrix4x4& toLocal, Vector3& position,
                    Vector3* normal) const;

    std::shared_ptr<Mesh> mesh_;
    std::vector<Ref<Transform>> bones_;
    Ref<Transform> rootBone_;
};

}  // namespace engine
