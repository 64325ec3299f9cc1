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
    if (!HasGeometry()) {
        return {GetTransform().Position(), Vector3::Zero()};
    }
    return TransformBounds(LocalToWorldMatrix(), mesh_->GetBounds());
}

bool SkinnedMeshRenderer::BoneMatrix(std::int32_t bone, const Matrix4x4& toLocal,
                                     Matrix4x4& out) const {
    const auto& bindposes = mesh_->Bindposes();
    if (bone < 0 || static_cast<std::size_t>(bone) >= bones_.size() ||
        static_cast<std::size_t>(bone) >= bindposes.size()) {
        return false;
    }
    const Transform* t = bones_[static_cast<std::size_t>(bone)].Get();
    if (t == nullptr) {
        return false;
    }
    out = toLocal * t->LocalToWorldMatrix() * bindposes[static_cast<std::size_t>(bone)];
    return true;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out, bool useScale) const {
    out.Clear();
    if (!mesh_) {
        return;
    }
    const Transform& self = GetTransform();
    const Matrix4x4 toLocal =
        (useScale ? self.LocalToWorldMatrix()
                  : Matrix4x4::TRS(self.Position(), self.Rotation(), Vector3::One()))
            .Inverse();
    const auto& source = mesh_->Vertices();
    const auto& normals = mesh_->Normals();
    const auto& weights = mesh_->BoneWeights();
    std::vector<Vector3> positions(source);
    std::vector<Vector3> bakedNormals(normals);
    bool unusable = false;
    for (std::size_t v = 0; v < source.size(); ++v) {
        Vector3 p;
        Vector3 n;
        float total = 0.0f;
        for (std::size_t k = 0; v < weights.size() && k < 4; ++k) {
            const float w = weights[v].weight[k];
            Matrix4x4 m;
            if (w <= 0.0f) {
                continue;
            }
            if (!BoneMatrix(weights[v].boneIndex[k], toLocal, m)) {
                unusable = true;
                continue;
            }
            p += m.MultiplyPoint3x4(source[v]) * w;
            if (v < normals.size()) {
                n += m.MultiplyVector(normals[v]) * w;
            }
            total += w;
        }
        if (total <= 0.0f) {
            unusable = unusable || !weights.empty();
            continue;
        }
        positions[v] = p / total;
        if (v < normals.size()) {
            bakedNormals[v] = n.Normalized();
        }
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
