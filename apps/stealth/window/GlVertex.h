#pragma once

#include <cstdint>
#include <span>

#include "apps/stealth/window/GlHandles.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

namespace stealth {

// The one vertex layout every program of the host reads: position, normal,
// texture coordinate and colour (attribute slots 0..3).
struct GlVertex {
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 1, 0};
    float uv[2] = {0, 0};
    float color[4] = {1, 1, 1, 1};

    // A vertex with these channels.
    [[nodiscard]] static GlVertex Of(const engine::Vector3& position, const engine::Vector3& normal,
                                     const engine::Vector2& uv, const engine::Color& color);
};

// Indexed triangles in GlVertex layout: one vertex array with its vertex
// and index buffers, refilled whole by each Upload. Meshes keep theirs from
// one upload to the next; geometry made anew for each draw (lines,
// particles, skinned poses, the interface) streams through one.
class GlGeometry {
public:
    GlGeometry();
    // Uploads and draws triangles; an empty index list draws nothing.
    void Draw(std::span<const GlVertex> vertices, std::span<const std::uint32_t> indices);
    // Uploads only, and leaves the vertex array bound, for several draws of
    // index ranges (DrawRange) from one upload. `usage` is the buffers'
    // GL usage hint.
    void Upload(std::span<const GlVertex> vertices, std::span<const std::uint32_t> indices,
                GLenum usage = GL_STREAM_DRAW);
    void DrawRange(std::size_t firstIndex, std::size_t count) const;

private:
    GlVertexArray vao_;
    GlBuffer vertices_;
    GlBuffer indices_;
};

}  // namespace stealth
