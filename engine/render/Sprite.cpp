/*
 * Builds sprites from a texture and a texel rectangle, either directly or from JSON, and converts
 * their size and border to interface units. FromJson gathers the values, starting from defaults,
 * and hands them to the constructor, which does the clipping and replaces an unusable scale. Size
 * and BorderUnits then share one texel-to-unit factor.
 */
#include "engine/render/Sprite.h"

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFields.h"
#include "engine/core/math/Mathf.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

Rect Clip(const Rect& r, const Texture2D* texture) {
    if (texture == nullptr) {
        return {};
    }
    const float w = static_cast<float>(texture->Width());
    const float h = static_cast<float>(texture->Height());
    const float x0 = Mathf::Clamp(r.XMin(), 0.0f, w);
    const float y0 = Mathf::Clamp(r.YMin(), 0.0f, h);
    // The far edges are clamped from the near ones upwards, so the size cannot go negative. On a
    // texture 64 wide, 48..80 becomes 48..64, and 100..120 shrinks to 64..64 with zero width.
    const float x1 = Mathf::Clamp(r.XMax(), x0, w);
    const float y1 = Mathf::Clamp(r.YMax(), y0, h);
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace

// Clip reads the member texture_, as the parameter has been moved from by then; this needs
// texture_ declared before rect_ in the class. A pixelsPerUnit that is zero or negative becomes
// 100.
Sprite::Sprite(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
               float pixelsPerUnit)
    : texture_(std::move(texture)),
      rect_(Clip(rect, texture_.get())),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f) {}

std::shared_ptr<Sprite> Sprite::FromJson(const nlohmann::json& doc, JsonReadContext& ctx) {
    if (!doc.is_object() || !doc.contains("texture")) {
        ctx.Warn("a sprite must be a JSON object with \"texture\"");
        return nullptr;
    }
    std::shared_ptr<Texture2D> texture;
    ReadValue(ValueTypeOf<std::shared_ptr<Texture2D>>(), &texture, doc["texture"], ctx, "texture");
    if (!texture) {
        ctx.Warn("the sprite's texture is missing");
        return nullptr;
    }
    const Rect whole(0.0f, 0.0f, static_cast<float>(texture->Width()),
                     static_cast<float>(texture->Height()));
    Rect rect = whole;
    if (doc.contains("rect")) {
        // The four numbers are x, y, width and height, not two corners.
        Vector4 r(whole.x, whole.y, whole.width, whole.height);
        ReadValue(ValueTypeOf<Vector4>(), &r, doc["rect"], ctx, "rect");
        rect = Rect(r.x, r.y, r.z, r.w);
        // This clip is just a test for the warning; the unclipped rectangle goes on to the
        // constructor, which cuts it the same way.
        if (Clip(rect, texture.get()) != rect) {
            ctx.Warn("'rect' reaches outside the texture; it is clipped");
        }
    }
    Vector2 pivot(0.5f, 0.5f);
    if (doc.contains("pivot")) {
        ReadValue(ValueTypeOf<Vector2>(), &pivot, doc["pivot"], ctx, "pivot");
    }
    float ppu = 100.0f;
    if (doc.contains("pixelsPerUnit")) {
        ReadValue(ValueTypeOf<float>(), &ppu, doc["pixelsPerUnit"], ctx, "pixelsPerUnit");
    }
    auto sprite = std::make_shared<Sprite>(std::move(texture), rect, pivot, ppu);
    if (doc.contains("border")) {
        Vector4 border;
        ReadValue(ValueTypeOf<Vector4>(), &border, doc["border"], ctx, "border");
        // The border is stored as read and is not checked against the rectangle's size.
        sprite->SetBorder(border);
    }
    return sprite;
}

namespace {

// At 200 pixels per unit the factor is 0.5, so a 64-texel side measures 32 units; at 50 it is 2,
// giving 128.
float UnitsPerTexel(float pixelsPerUnit) {
    return pixelsPerUnit > 0 ? 100.0f / pixelsPerUnit : 0.0f;
}

}  // namespace

Vector2 Sprite::Size() const {
    const float k = UnitsPerTexel(pixelsPerUnit_);
    return {rect_.width * k, rect_.height * k};
}

Vector4 Sprite::BorderUnits() const {
    const float k = UnitsPerTexel(pixelsPerUnit_);
    return {border_.x * k, border_.y * k, border_.z * k, border_.w * k};
}

}  // namespace engine
