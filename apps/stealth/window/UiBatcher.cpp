/*
 * Flattens the active interface tree into one vertex list, one index list and a list of batches
 * that each cover a contiguous index range. Build empties the lists and walks each root canvas;
 * Walk narrows the clip on the way down and hands graphics to AddGraphic, which sends text on to
 * AddText. Before geometry is appended, Use must have selected the batch, since the index count is
 * added to the last one. Batches follow drawing order, so later triangles cover earlier ones. The
 * set of missing texture names outlives a Build, unlike the lists.
 */
#include "apps/stealth/window/UiBatcher.h"

#include <algorithm>
#include <cmath>

#include "apps/stealth/window/GlyphAtlas.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace stealth {

using engine::Vector2;
using engine::Vector3;

namespace {

// The slant of italic glyphs: x moves by this much per unit of height.
constexpr float kItalicSlant = 0.2f;

// A vertex in the screen's plane.
GlVertex Corner(float x, float y, float u, float v, const engine::Color& c) {
    return GlVertex::Of({x, y, 0}, Vector3::Up(), {u, v}, c);
}

// Rectangles that do not overlap give zero size, not a negative one: x spans 0..10 and 20..30 give
// x0 = 20, x1 = 10 and a width of 0. Walk relies on this to detect that nothing is left to draw.
engine::Rect Intersect(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.XMin(), b.XMin());
    const float y0 = std::max(a.YMin(), b.YMin());
    const float x1 = std::min(a.XMax(), b.XMax());
    const float y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

// The axis-aligned box around the four corners. For a rotated rectangle it is larger than the
// rectangle itself, so a rotated viewport clips to its bounding box.
engine::Rect ScreenBox(const engine::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    float x0 = corners[0].x;
    float y0 = corners[0].y;
    float x1 = x0;
    float y1 = y0;
    for (const Vector3& c : corners) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

// Sprite coordinates 0..1 into its texture's coordinates.
Vector2 SpriteToTexture(const engine::Sprite& sprite, Vector2 uv) {
    const auto& texture = sprite.GetTexture();
    const engine::Rect& r = sprite.TextureRect();
    const float w = static_cast<float>(texture->Width());
    const float h = static_cast<float>(texture->Height());
    // With a sprite at x = 64, 32 wide, in a texture 256 wide, u = 0.5 becomes (64 + 16) / 256 =
    // 0.3125. The caller must pass a sprite that has a texture.
    return {(r.x + uv.x * r.width) / w, (r.y + uv.y * r.height) / h};
}

}  // namespace

void UiBatcher::Build() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    std::vector<engine::Canvas*> canvases;
    for (engine::Canvas* canvas : engine::Canvas::Instances()) {
        // Nested canvases are left out because Walk reaches them as descendants of their root;
        // listing them too would draw them twice. Their own sorting order therefore has no effect
        // here.
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) {
            canvases.push_back(canvas);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const engine::Canvas* a, const engine::Canvas* b) {
                         return a->SortingOrder < b->SortingOrder;
                     });
    for (engine::Canvas* canvas : canvases) {
        Walk(canvas->GetGameObject(), Clip{});
    }
}

// The clip is passed by value, so narrowing it affects this object and its descendants but not its
// siblings. An object's own graphics are added before its children, which puts the children on
// top.
void UiBatcher::Walk(engine::GameObject& object, Clip clip) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    // A scroll view's viewport clips the view and everything in it.
    if (auto* scroll = object.GetComponent<engine::ScrollRect>();
        scroll != nullptr && scroll->IsActiveAndEnabled()) {
        const engine::RectTransform* viewport = scroll->Viewport.Get();
        // Without an assigned viewport the scroll view's own rectangle does the clipping; if that
        // is missing too, the inherited clip stays as it is.
        if (viewport == nullptr) {
            viewport = object.GetComponent<engine::RectTransform>();
        }
        if (viewport != nullptr) {
            const engine::Rect box = ScreenBox(*viewport);
            // Nested scroll views intersect, so an inner view can never show more than the outer
            // one lets through.
            clip.rect = clip.on ? Intersect(clip.rect, box) : box;
            clip.on = true;
            // An empty clip hides the whole subtree, so the walk stops here.
            if (clip.rect.width <= 0 || clip.rect.height <= 0) {
                return;
            }
        }
    }
    for (engine::Graphic* graphic : object.GetComponents<engine::Graphic>()) {
        // A disabled graphic is skipped on its own; the object's children are still walked.
        if (graphic->IsActiveAndEnabled()) {
            AddGraphic(*graphic, clip);
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Walk(object.Child(i), clip);
    }
}

void UiBatcher::Use(UiSource source, const std::shared_ptr<engine::Texture>& texture,
                    const Clip& clip) {
    // Only the last batch is a candidate for merging. Joining an earlier one would move triangles
    // ahead of what was added in between and change what covers what.
    if (!batches_.empty()) {
        const UiBatch& last = batches_.back();
        // The rectangles are compared only when clipping is on, since an unclipped batch's
        // rectangle has no meaning.
        if (last.source == source && last.texture == texture && last.clipped == clip.on &&
            (!clip.on || last.clip == clip.rect)) {
            return;
        }
    }
    UiBatch batch;
    batch.source = source;
    batch.texture = texture;
    batch.clipped = clip.on;
    batch.clip = clip.rect;
    // The batch starts at the current end of the index list, so Use has to run before its indices
    // are appended.
    batch.firstIndex = indices_.size();
    batches_.push_back(std::move(batch));
}

// Takes corners in the graphic's local space, going round the outline, and moves them to the
// screen. The indices form two triangles sharing the diagonal from corner 0 to corner 2: with 8
// vertices already present they are 8, 9, 10 and 8, 10, 11.
void UiBatcher::Quad(const engine::Matrix4x4& toScreen, const GlVertex (&corners)[4]) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    for (GlVertex v : corners) {
        const Vector3 p = toScreen.MultiplyPoint3x4({v.position[0], v.position[1], 0});
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = 0;
        vertices_.push_back(v);
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches_.back().count += 6;
}

// An assigned texture wins over the name. A name that failed to load once is remembered for the
// batcher's lifetime; one that loads is requested again on each Build, as the result is not kept
// here.
std::shared_ptr<engine::Texture> UiBatcher::RawTexture(const engine::RawImage& image) {
    if (image.Texture() || image.TextureName.empty() ||
        missingTextures_.contains(image.TextureName)) {
        return image.Texture();
    }
    auto texture = engine::Resources::Load<engine::Texture>(image.TextureName);
    if (!texture) {
        // Resources said why; the image stays empty without asking again.
        missingTextures_.insert(image.TextureName);
    }
    return texture;
}

void UiBatcher::AddGraphic(engine::Graphic& graphic, const Clip& clip) {
    const engine::Matrix4x4 toScreen = graphic.GetTransform().LocalToWorldMatrix();
    const float alpha = engine::CanvasGroup::EffectiveAlpha(graphic.GetGameObject());
    // Fully transparent graphics produce no geometry, and raw images among them do not trigger a
    // texture load.
    if (alpha <= 0.0f) {
        return;
    }
    if (const auto* text = dynamic_cast<const engine::Text*>(&graphic)) {
        AddText(*text, toScreen, alpha, clip);
        return;
    }
    std::shared_ptr<engine::Texture> texture;
    const engine::Sprite* sprite = nullptr;
    if (const auto* image = dynamic_cast<const engine::Image*>(&graphic)) {
        // The sprite pointer is set only together with a texture, which SpriteToTexture depends
        // on. An image without either is still drawn, as solid colour.
        if (image->Sprite && image->Sprite->GetTexture()) {
            sprite = image->Sprite.get();
            texture = sprite->GetTexture();
        }
    } else if (const auto* raw = dynamic_cast<const engine::RawImage*>(&graphic)) {
        texture = RawTexture(*raw);
        if (!texture) {
            return;  // nothing to show
        }
    }
    std::vector<engine::UiVertex> mesh;
    graphic.BuildMesh(mesh);
    // Checked before Use, so that an empty mesh does not open an empty batch.
    if (mesh.empty()) {
        return;
    }
    Use(texture ? UiSource::Texture : UiSource::Solid, texture, clip);
    // The mesh is a plain triangle list. Leftover vertices that do not complete a triangle are
    // dropped: of 7 vertices, the first 6 are used.
    for (std::size_t i = 0; i + 2 < mesh.size(); i += 3) {
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        for (std::size_t k = 0; k < 3; ++k) {
            const engine::UiVertex& v = mesh[i + k];
            const Vector3 p = toScreen.MultiplyPoint3x4(v.position);
            const Vector2 uv = sprite != nullptr ? SpriteToTexture(*sprite, v.uv) : v.uv;
            engine::Color c = v.color;
            c.a *= alpha;
            vertices_.push_back(Corner(p.x, p.y, uv.x, uv.y, c));
        }
        indices_.insert(indices_.end(), {base, base + 1, base + 2});
        batches_.back().count += 3;
    }
}

void UiBatcher::AddText(const engine::Text& text, const engine::Matrix4x4& toScreen, float alpha,
                        const Clip& clip) {
    const engine::RectTransform* rect = text.GetRectTransform();
    if (rect == nullptr || !atlas_.Usable()) {
        return;
    }
    // Screen pixels per interface unit, from the placement's vertical axis.
    const float scale = toScreen.MultiplyVector(Vector3::Up()).Magnitude();
    // Written as a negation so that a NaN scale is rejected along with zero; the scale is a
    // divisor below.
    if (!(scale > 0.0f)) {
        return;
    }
    const engine::Rect r = rect->GetRect();
    // Line height per pixel of font size, measured at size 100. If ascender and descender were 93
    // and 24, the ratio would be 1.17, and a glyph of size 20 at scale 2 would be requested at 40
    // / 1.17, rounded to 34 pixels.
    const float lineRatio = (atlas_.Ascender(100) + atlas_.Descender(100)) / 100.0f;
    Use(UiSource::Glyphs, nullptr, clip);
    for (const engine::TextGlyph& g : text.Layout().glyphs) {
        // Skipping a glyph shifts nothing, because each position comes from the layout and not
        // from a running pen.
        if (!g.visible || g.codePoint == U' ' || g.codePoint == U'\n') {
            continue;
        }
        // The font's line (ascender to descender) fills the layout's box.
        const int pixels = static_cast<int>(std::lround(g.size * scale / lineRatio));
        const AtlasGlyph* glyph = atlas_.Find(g.codePoint, pixels, g.bold);
        // The advance check also protects the division below.
        if (glyph == nullptr || glyph->width == 0 || glyph->advance <= 0.0f) {
            continue;
        }
        // Fits the font's advance to the one laid out: a layout advance of 10 at scale 2 against
        // an atlas advance of 25 gives 0.8. It applies to x only, so heights stay true.
        const float squeeze = g.advance * scale / glyph->advance;
        const float left = r.XMin() + g.position.x;
        // Atlas measures are in screen pixels and are divided by scale to get local units, because
        // Quad multiplies by the placement again. The baseline sits one descender above the bottom
        // of the box.
        const float baseline = r.YMin() + g.position.y + atlas_.Descender(pixels) / scale;
        const float x0 = left + static_cast<float>(glyph->bearingX) * squeeze / scale;
        const float x1 = x0 + static_cast<float>(glyph->width) * squeeze / scale;
        const float y1 = baseline + static_cast<float>(glyph->bearingY) / scale;
        const float y0 = y1 - static_cast<float>(glyph->height) / scale;
        // The slant is measured from the baseline, which stays in place. A top edge 10 above it
        // moves right by 2, and a bottom edge 3 below it moves left by 0.6.
        const float slantTop = g.italic ? (y1 - baseline) * kItalicSlant : 0.0f;
        const float slantBottom = g.italic ? (y0 - baseline) * kItalicSlant : 0.0f;
        const float k = 1.0f / static_cast<float>(GlyphAtlas::kSize);
        const float u0 = static_cast<float>(glyph->x) * k;
        const float u1 = static_cast<float>(glyph->x + glyph->width) * k;
        const float v0 = static_cast<float>(glyph->y) * k;
        const float v1 = static_cast<float>(glyph->y + glyph->height) * k;
        engine::Color c = g.color;
        c.a *= alpha;
        // Bottom-left, top-left, top-right, bottom-right: the outline order Quad expects. The
        // lower v belongs to the lower edge.
        const GlVertex corners[4] = {
            Corner(x0 + slantBottom, y0, u0, v0, c), Corner(x0 + slantTop, y1, u0, v1, c),
            Corner(x1 + slantTop, y1, u1, v1, c), Corner(x1 + slantBottom, y0, u1, v0, c)};
        Quad(toScreen, corners);
    }
}

}  // namespace stealth
