/*
 * Packs vertices into one fixed layout and draws them as indexed triangles. The GlGeometry
 * constructor records the layout and the index buffer in a vertex array; Upload replaces the
 * contents of both buffers, and DrawRange draws part of them. Draw joins the two for geometry that
 * is used once.
 */
#include "apps/stealth/window/GlVertex.h"

#include <cstddef>

namespace stealth {

GlVertex GlVertex::Of(const engine::Vector3& position, const engine::Vector3& normal,
                      const engine::Vector2& uv, const engine::Color& color) {
    GlVertex out;
    out.position[0] = position.x;
    out.position[1] = position.y;
    out.position[2] = position.z;
    out.normal[0] = normal.x;
    out.normal[1] = normal.y;
    out.normal[2] = normal.z;
    out.uv[0] = uv.x;
    out.uv[1] = uv.y;
    out.color[0] = color.r;
    out.color[1] = color.g;
    out.color[2] = color.b;
    out.color[3] = color.a;
    return out;
}

namespace {

// Points the bound vertex array's attributes at GlVertex records in the
// bound array buffer.
void ConfigureVertexLayout() {
    // Twelve floats make a stride of 48 bytes, with the attributes at offsets 0, 12, 24 and 32.
    // The slot numbers and component counts must match the inputs of the shaders.
    constexpr auto stride = static_cast<GLsizei>(sizeof(GlVertex));
    // With an array buffer bound, GL reads this pointer argument as a byte offset into it.
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlVertex, color)));
}

}  // namespace

GlGeometry::GlGeometry()
    : vao_(MakeVertexArray()), vertices_(MakeBuffer()), indices_(MakeBuffer()) {
    glBindVertexArray(vao_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.Id());
    // The vertex array records this binding, so it must be bound first; the array buffer is
    // recorded only through the attribute pointers.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.Id());
    ConfigureVertexLayout();
    glBindVertexArray(0);
}

void GlGeometry::Upload(std::span<const GlVertex> vertices, std::span<const std::uint32_t> indices,
                        GLenum usage) {
    // Brings the index buffer with it, which is why only the array buffer is bound by name below.
    glBindVertexArray(vao_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.Id());
    // A fresh store each time: the driver need not wait for the last draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()),
                 indices.data(), usage);
}

// Counts are in indices, the offset in bytes: firstIndex 6 starts at byte 24. The range must lie
// within the last upload.
void GlGeometry::DrawRange(std::size_t firstIndex, std::size_t count) const {
    if (count == 0) {
        return;
    }
    glBindVertexArray(vao_.Id());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)));
}

void GlGeometry::Draw(std::span<const GlVertex> vertices, std::span<const std::uint32_t> indices) {
    if (indices.empty() || vertices.empty()) {
        return;
    }
    Upload(vertices, indices);
    DrawRange(0, indices.size());
}

}  // namespace stealth
