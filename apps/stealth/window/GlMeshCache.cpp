/*
 * Keeps GL copies of engine meshes in step with their sources. Get serves shared meshes from
 * weakly held entries and compares version numbers to decide on a new upload, while Stream uploads
 * on every call into a single reused mesh. Both go through Upload, which flattens into scratch
 * vectors kept between calls to save allocations.
 */
#include "apps/stealth/window/GlMeshCache.h"

namespace stealth {

void GlMesh::Draw(std::size_t index) const {
    if (index < subMeshes.size()) {
        geometry.DrawRange(subMeshes[index].firstIndex, subMeshes[index].count);
    }
}

// Replaces whatever the three outputs held. Defaults are chosen per vertex, so a channel shorter
// than the positions is used as far as it reaches.
void GlMeshCache::Flatten(const engine::Mesh& mesh, std::vector<GlVertex>& vertices,
                          std::vector<std::uint32_t>& indices, std::vector<GlSubMesh>& subMeshes) {
    const auto& positions = mesh.Vertices();
    const auto& normals = mesh.Normals();
    const auto& uvs = mesh.Uv(0);
    const auto& colors = mesh.Colors();
    vertices.clear();
    vertices.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        vertices.push_back(GlVertex::Of(positions[i],
                                        i < normals.size() ? normals[i] : engine::Vector3::Up(),
                                        i < uvs.size() ? uvs[i] : engine::Vector2::Zero(),
                                        i < colors.size() ? colors[i] : engine::Color::White()));
    }
    indices.clear();
    subMeshes.clear();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto& triangles = mesh.GetTriangles(s);
        // Recorded before the indices are added, so the current size is where this range starts:
        // sub-meshes of 6 and 3 indices give {0, 6} and {6, 3}.
        subMeshes.push_back({indices.size(), triangles.size()});
        // The mesh checks every index against its vertices when it is set.
        for (const std::int32_t index : triangles) {
            indices.push_back(static_cast<std::uint32_t>(index));
        }
    }
}

void GlMeshCache::Upload(GlMesh& target, const engine::Mesh& mesh, GLenum usage) {
    Flatten(mesh, scratchVertices_, scratchIndices_, target.subMeshes);
    target.geometry.Upload(scratchVertices_, scratchIndices_, usage);
    // Without this, Get would take the mesh for changed and upload it on each call.
    target.version = mesh.Version();
}

const GlMesh* GlMeshCache::Get(const std::shared_ptr<engine::Mesh>& mesh) {
    if (!mesh || mesh->VertexCount() == 0) {
        return nullptr;
    }
    const auto [uploaded, made] = entries_.For(mesh);
    if (made) {
        Upload(uploaded, *mesh, mesh->IsDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    } else if (uploaded.version != mesh->Version()) {
        // A mesh that has changed once is treated as streaming from then on, even if it is not
        // marked dynamic.
        Upload(uploaded, *mesh, GL_STREAM_DRAW);
    }
    return &uploaded;
}

const GlMesh& GlMeshCache::Stream(const engine::Mesh& mesh) {
    if (!stream_) {
        stream_ = std::make_unique<GlMesh>();
    }
    Upload(*stream_, mesh, GL_STREAM_DRAW);
    return *stream_;
}

void GlMeshCache::Sweep() {
    entries_.Sweep();
}

}  // namespace stealth
