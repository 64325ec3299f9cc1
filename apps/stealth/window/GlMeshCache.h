#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "apps/stealth/window/GlHandles.h"
#include "apps/stealth/window/GlVertex.h"
#include "apps/stealth/window/WeakEntries.h"
#include "engine/render/Mesh.h"

namespace stealth {

// One index range of an uploaded mesh: the triangles of one sub-mesh.
struct GlSubMesh {
    std::size_t firstIndex = 0;
    std::size_t count = 0;
};

// A mesh's vertices and indices on the GL side, in GlVertex layout.
struct GlMesh {
    GlGeometry geometry;
    std::vector<GlSubMesh> subMeshes;
    std::uint64_t version = 0;

    // Draws sub-mesh `index` (nothing for an index past the last).
    void Draw(std::size_t index) const;
};

// Uploads meshes on first use and again whenever their Version() changes
// (dynamic meshes get a streaming buffer). Entries follow their mesh's
// lifetime (weakly held) and go in Sweep(). Needs a current context.
class GlMeshCache {
public:
    // The uploaded mesh, or null for a mesh without vertices.
    [[nodiscard]] const GlMesh* Get(const std::shared_ptr<engine::Mesh>& mesh);
    // Uploads a mesh made for a single draw (a skinned pose) into one
    // reused buffer; valid until the next call.
    [[nodiscard]] const GlMesh& Stream(const engine::Mesh& mesh);
    void Sweep();

    // The GlVertex records and sub-mesh index ranges of `mesh`: channels a
    // mesh lacks take the defaults (normal up, uv 0, white).
    static void Flatten(const engine::Mesh& mesh, std::vector<GlVertex>& vertices,
                        std::vector<std::uint32_t>& indices, std::vector<GlSubMesh>& subMeshes);

private:
    void Upload(GlMesh& target, const engine::Mesh& mesh, GLenum usage);

    WeakEntries<engine::Mesh, GlMesh> entries_;
    std::unique_ptr<GlMesh> stream_;
    std::vector<GlVertex> scratchVertices_;
    std::vector<std::uint32_t> scratchIndices_;
};

}  // namespace stealth
