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

// Points the bound vertex array's attributes at GlVertex records in the
// bound array buffer.
void ConfigureVertexLayout();

// Geometry made anew for each draw (lines, particles, skinned poses, the
// interface): one vertex array whose buffers are refilled on every Draw.
class GlStreamBuffer {
public:
    GlStreamBuffer();
    // Uploads and draws triangles; an empty index list draws nothing.
    void Draw(std::span<const GlVertex> vertices, std::span<const std::uint32_t> indices);
    // Uploads only, and leaves the vertex array bound, for several draws of
    // index ranges (DrawRange) from one upload.
    void Upload(std::span<const GlVertex> vertices, std::span<const std::uint32_t> indices);
    void DrawRange(std::size_t firstIndex, std::size_t count) const;

private:
    GlVertexArray vao_;
    GlBuffer vertices_;
    GlBuffer indices_;
};

}  // namespace stealth
