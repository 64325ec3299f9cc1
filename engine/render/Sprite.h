#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Asset.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"

namespace engine {

class Texture2D;
struct JsonReadContext;

// A picture for the interface and for 2D drawing: a rectangle of a texture
// (in texels, origin bottom-left), the pivot it is placed by (0..1 across the
// rectangle, (0.5, 0.5) its centre), how many texels make one world unit, and
// the border widths (left, bottom, right, top texels) kept unstretched when
// it is sliced.
//
// Resource format (".sprite", JSON; only "texture" is required):
//   {"texture": "UI/Atlas", "rect": [0, 0, 64, 64], "pivot": [0.5, 0.5],
//    "pixelsPerUnit": 100, "border": [0, 0, 0, 0]}
// "rect" defaults to the whole texture; a rectangle reaching outside the
// texture is a warning and is clipped to it.
class Sprite final : public Asset {
public:
    // The rectangle is clipped to the texture (a null texture gives an
    // empty rectangle).
    Sprite(std::shared_ptr<Texture2D> texture, const Rect& rect,
           const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

    [[nodiscard]] const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
    [[nodiscard]] const Rect& TextureRect() const { return rect_; }
    [[nodiscard]] const Vector2& Pivot() const { return pivot_; }
    [[nodiscard]] float PixelsPerUnit() const { return pixelsPerUnit_; }
    [[nodiscard]] const Vector4& Border() const { return border_; }
    void SetBorder(const Vector4& border) { border_ = border; }

    // Size in interface units: a texel is 100 / PixelsPerUnit units, so at
    // the default 100 a texel is a unit. 0 for a non-positive PixelsPerUnit.
    [[nodiscard]] Vector2 Size() const;
    // The border (left, bottom, right, top) in interface units.
    [[nodiscard]] Vector4 BorderUnits() const;

    [[nodiscard]] static std::shared_ptr<Sprite> FromJson(const nlohmann::json& json,
                                                          JsonReadContext& ctx);

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    Vector4 border_;
};

}  // namespace engine
