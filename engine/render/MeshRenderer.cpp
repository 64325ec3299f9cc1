#include "engine/render/MeshRenderer.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Frustum.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace engine {

const bool MeshRenderer::kRegistered = [] {
    RegisterType<MeshRenderer>("MeshRenderer").Base<Renderer>();
    return true;
}();

const Mesh* MeshRenderer::DrawnMesh() const {
    const MeshFilter* filter = filter_.Get();
    if (filter == nullptr) {
        MeshFilter* found = GetComponent<MeshFilter>();
        if (found == nullptr) {
            return nullptr;
        }
        filter_ = Ref<MeshFilter>(found);
        filter = found;
    }
    return filter->SharedMesh().get();
}

bool MeshRenderer::HasGeometry() const {
    const Mesh* mesh = DrawnMesh();
    return mesh != nullptr && mesh->VertexCount() > 0;
}

Bounds MeshRenderer::GetBounds() const {
    const Mesh* mesh = DrawnMesh();
    if (mesh == nullptr || mesh->VertexCount() == 0) {
        return {GetTransform().Position(), Vector3::Zero()};
    }
    return TransformBounds(LocalToWorldMatrix(), mesh->GetBounds());
}

}  // namespace engine
