/*
 * Finds the mesh to draw through the object's MeshFilter and turns its local box into a world box.
 * The filter and the box are cached in mutable members, so these const queries write to the
 * object.
 */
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

// Only the filter is remembered, not its mesh, so a mesh swapped on the filter is seen at the next
// call.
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

namespace {

// Exactly the same box (Vector3's == allows a tolerance).
bool SameBox(const Bounds& a, const Bounds& b) {
    return a.center.x == b.center.x && a.center.y == b.center.y && a.center.z == b.center.z &&
           a.extents.x == b.extents.x && a.extents.y == b.extents.y && a.extents.z == b.extents.z;
}

}  // namespace

Bounds MeshRenderer::GetBounds() const {
    const Mesh* mesh = DrawnMesh();
    if (mesh == nullptr || mesh->VertexCount() == 0) {
        return {GetTransform().Position(), Vector3::Zero()};
    }
    const Bounds& local = mesh->GetBounds();
    const std::uint64_t stamp = GetTransform().WorldStamp();
    // Comparing the box itself, not the mesh's Version(), means a change of colours alone costs no
    // new transform, while a different mesh with another box is still noticed.
    if (stamp != boundsStamp_ || !SameBox(local, localBounds_)) {
        worldBounds_ = TransformBounds(LocalToWorldMatrix(), local);
        localBounds_ = local;
        boundsStamp_ = stamp;
    }
    return worldBounds_;
}

}  // namespace engine
