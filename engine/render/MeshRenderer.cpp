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
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->SharedMesh().get() : nullptr;
}

bool MeshRenderer::HasGeometry() const {
    const Mesh* mesh = DrawnMesh();
    return mesh != nullptr && mesh->VertexCount() > 0;
}

Bounds MeshRenderer::GetBounds() const {
    if (!HasGeometry()) {
        return {GetTransform().Position(), Vector3::Zero()};
    }
    return TransformBounds(LocalToWorldMatrix(), DrawnMesh()->GetBounds());
}

}  // namespace engine
