#pragma once

#include <string>

#include "engine/assets/Asset.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"

namespace engine {

// A picture for images: an area of a named texture. Authored as a
// configuration asset of type "Engine.UI.Sprite" (loaded by path, e.g.
// "store/medkit/icon"); the windowed host resolves TextureName to pixels.
//   Rect: x, y, width, height of the area in the texture, pixels.
//   Border: left, bottom, right, top insets for sliced drawing, pixels.
//   PixelsPerUnit: texture pixels per interface unit at canvas scale 1 is
//   100 / PixelsPerUnit (100 by default, so a pixel is a unit).
class Sprite : public Asset {
public:
    std::string TextureName;
    Vector4 Rect{0, 0, 100, 100};
    Vector4 Border{0, 0, 0, 0};
    float PixelsPerUnit = 100;

    // Size in interface units; 0 for a non-positive PixelsPerUnit.
    [[nodiscard]] Vector2 Size() const;
    // Border (left, bottom, right, top) in interface units.
    [[nodiscard]] Vector4 BorderUnits() const;
};

}  // namespace engine
