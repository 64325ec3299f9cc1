#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "apps/stealth/window/GlVertex.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"

namespace engine {
class GameObject;
class Graphic;
class Image;
class RawImage;
class Text;
class Texture;
}  // namespace engine

namespace stealth {

class GlyphAtlas;

// What a run of interface triangles samples.
enum class UiSource : std::uint8_t { Solid, Texture, Glyphs };

// Consecutive triangles drawn alike: one source, one clip rectangle.
struct UiBatch {
    UiSource source = UiSource::Solid;
    std::shared_ptr<engine::Texture> texture;  // for UiSource::Texture
    bool clipped = false;
    engine::Rect clip;  // screen pixels, when clipped
    std::size_t firstIndex = 0;
    std::size_t count = 0;
};

// Turns the interface tree into screen-space triangles, in drawing order:
// root canvases by sorting order (lower first, ties in the order they were
// made), each canvas's objects depth first in sibling order, every enabled
// graphic of an active object. Vertices are in screen pixels (origin
// bottom-left) with the colour's alpha multiplied by the canvas groups
// above. Images map their sprite's coordinates into its texture; raw images
// show their texture (or the resource named by TextureName); text draws
// the font's glyphs into the boxes the text layout gives, squeezed to their
// width, italic ones slanted. A scroll view clips everything below it to
// its viewport.
class UiBatcher {
public:
    explicit UiBatcher(GlyphAtlas& atlas) : atlas_(atlas) {}

    // Builds the frame's triangles and batches anew.
    void Build();

    [[nodiscard]] const std::vector<GlVertex>& Vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<std::uint32_t>& Indices() const { return indices_; }
    [[nodiscard]] const std::vector<UiBatch>& Batches() const { return batches_; }

private:
    struct Clip {
        bool on = false;
        engine::Rect rect;
    };

    void Walk(engine::GameObject& object, Clip clip);
    void AddGraphic(engine::Graphic& graphic, const Clip& clip);
    void AddText(const engine::Text& text, const engine::Matrix4x4& toScreen, float alpha,
                 const Clip& clip);
    [[nodiscard]] std::shared_ptr<engine::Texture> RawTexture(const engine::RawImage& image);
    // Starts a batch unless the last one draws alike.
    void Use(UiSource source, const std::shared_ptr<engine::Texture>& texture, const Clip& clip);
    void Quad(const engine::Matrix4x4& toScreen, const GlVertex (&corners)[4]);

    GlyphAtlas& atlas_;
    std::vector<GlVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiBatch> batches_;
    std::unordered_set<std::string> missingTextures_;
};

}  // namespace stealth
