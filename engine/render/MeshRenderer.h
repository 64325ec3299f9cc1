#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;
class MeshFilter;

// Draws the mesh of the MeshFilter on its object, sub-mesh i with material
// i (the last material for sub-meshes beyond the list). Without a filter or
// a mesh with vertices there is nothing to draw: the bounds are an empty box
// at the object's position and the renderer is never visible.
class MeshRenderer final : public Renderer {
public:
    [[nodiscard]] engine::Bounds GetBounds() const override;
    [[nodiscard]] bool HasGeometry() const override;
    // The filter's mesh, or null.
    [[nodiscard]] const Mesh* DrawnMesh() const;

private:
    static const bool kRegistered;

    // The object's filter once found: culling asks for it several times a
    // frame for every renderer. A filter destroyed later reads as empty and
    // is looked up again; no filter is looked up every time.
    mutable Ref<MeshFilter> filter_;
    // The world box as last computed, from the mesh's box localBounds_ and
    // the transform's world stamp boundsStamp_: culling asks every camera
    // about every renderer each frame, and most stand still.
    mutable engine::Bounds localBounds_;
    mutable engine::Bounds worldBounds_;
    mutable std::uint64_t boundsStamp_ = ~std::uint64_t{0};
};

}  // namespace engine
