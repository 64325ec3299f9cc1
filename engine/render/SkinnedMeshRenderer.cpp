/*
 * Computes the current pose of a bone-weighted mesh on the CPU, along with the box used for it.
 * BakeMesh picks the target space, then SkinVertex blends each vertex over up to four bones,
 * taking each bone's matrix from BoneMatrix. Failure travels back up as a bool, so that one
 * warning covers the whole mesh rather than one for each vertex. The two helpers use mesh_ without
 * a null check and rely on BakeMesh having made it.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Frustum.h"
#include "engine/render/Mesh.h"

namespace engine {

const bool SkinnedMeshRenderer::kRegistered = [] {
    RegisterType<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Base<Renderer>()
        .Field("sharedMesh", &SkinnedMeshRenderer::mesh_)
        .Field("bones", &SkinnedMeshRenderer::bones_)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone_);
    return true;
}();

bool SkinnedMeshRenderer::HasGeometry() const {
    return mesh_ && mesh_->VertexCount() > 0;
}

Bounds SkinnedMeshRenderer::GetBounds() const {
    // The test also guards the use of mesh_ below; without geometry the box has no size and sits
    // at the transform's position.
    if (!HasGeometry()) {
        return {GetTransform().Position(), Vector3::Zero()};
    }
    return TransformBounds(LocalToWorldMatrix(), mesh_->GetBounds());
}

bool SkinnedMeshRenderer::BoneMatrix(std::int32_t bone, const Matrix4x4& toLocal,
                                     Matrix4x4& out) const {
    const auto& bindposes = mesh_->Bindposes();
    // The index has to fit both lists, as the bone transforms and the bind poses are set
    // separately and may differ in length.
    if (bone < 0 || static_cast<std::size_t>(bone) >= bones_.size() ||
        static_cast<std::size_t>(bone) >= bindposes.size()) {
        return false;
    }
    const Transform* t = bones_[static_cast<std::size_t>(bone)].Get();
    if (t == nullptr) {
        return false;
    }
    // Read from right to left: the bind pose takes the vertex into the bone's space, the bone
    // places it in the world, and toLocal brings it into the renderer's space.
    out = toLocal * t->LocalToWorldMatrix() * bindposes[static_cast<std::size_t>(bone)];
    return true;
}

bool SkinnedMeshRenderer::SkinVertex(std::size_t v, const Matrix4x4& toLocal, Vector3& position,
                                     Vector3* normal) const {
    const BoneWeight& bw = mesh_->BoneWeights()[v];
    Vector3 p;
    Vector3 n;
    float total = 0.0f;
    bool usable = true;
    for (std::size_t k = 0; k < 4; ++k) {
        const float w = bw.weight[k];
        Matrix4x4 m;
        if (w <= 0.0f) {
            continue;
        }
        if (!BoneMatrix(bw.boneIndex[k], toLocal, m)) {
            usable = false;
            continue;
        }
        // `position` is still the bind-pose input here, so results gather in p and n until the
        // loop is over.
        p += m.MultiplyPoint3x4(position) * w;
        if (normal) {
            n += m.MultiplyVector(*normal) * w;
        }
        total += w;
    }
    // With no usable weight, it leaves before writing anything, so the vertex and normal keep
    // their bind pose. This also avoids dividing by zero.
    if (total <= 0.0f) {
        return false;
    }
    // Dividing by the weight actually used makes up for skipped bones: with weights 0.5, 0.25 and
    // 0.25 and the last bone unusable, total is 0.75 and the other two count as 2/3 and 1/3.
    position = p / total;
    if (normal) {
        *normal = n.Normalized();
    }
    return usable;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out, bool useScale) const {
    // `out` is cleared before the source is read, so it must not be the shared mesh itself.
    out.Clear();
    if (!mesh_) {
        return;
    }
    const Transform& self = GetTransform();
    // Without useScale the inverse undoes position and rotation but not scale, so the scale ends
    // up in the vertices: at scale 2, a point 2 world units from the renderer bakes at distance 2,
    // but at 1 with useScale.
    const Matrix4x4 toLocal =
        (useScale ? self.LocalToWorldMatrix()
                  : Matrix4x4::TRS(self.Position(), self.Rotation(), Vector3::One()))
            .Inverse();
    const auto& source = mesh_->Vertices();
    const auto& normals = mesh_->Normals();
    const auto& weights = mesh_->BoneWeights();
    // These start as copies of the bind pose because SkinVertex works in place; vertices beyond
    // the weight list are not visited and keep the copied values.
    std::vector<Vector3> positions(source);
    std::vector<Vector3> bakedNormals(normals);
    bool unusable = false;
    for (std::size_t v = 0; v < source.size() && v < weights.size(); ++v) {
        // SkinVertex must stand left of the ||; the other way round, the first failure would stop
        // all later vertices from being skinned.
        unusable = !SkinVertex(v, toLocal, positions[v],
                               v < normals.size() ? &bakedNormals[v] : nullptr) ||
                   unusable;
    }
    if (unusable) {
        Debug::LogWarningFormat(
            "SkinnedMeshRenderer '{0}': some vertices name bones it cannot use; they keep their "
            "bind pose",
            Name());
    }
    out.SetVertices(std::move(positions));
    out.SetNormals(std::move(bakedNormals));
    for (int c = 0; c < Mesh::kUvChannels; ++c) {
        out.SetUVs(c, mesh_->Uv(c));
    }
    out.SetColors(mesh_->Colors());
    out.SetSubMeshCount(mesh_->SubMeshCount());
    for (int s = 0; s < mesh_->SubMeshCount(); ++s) {
        out.SetTriangles(mesh_->GetTriangles(s), s);
    }
}

}  // namespace engine
