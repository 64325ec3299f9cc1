/*
 * Converts a sprite's pixel area and border to interface units; at 200 pixels per unit the factor
 * is 0.5, so 64 pixels become 32.
 */
#include "engine/ui/Sprite.h"

namespace engine {
namespace {

float UnitsPerPixel(float pixelsPerUnit) {
    return pixelsPerUnit > 0 ? 100.0f / pixelsPerUnit : 0.0f;
}

}  // namespace

Vector2 Sprite::Size() const {
    const float k = UnitsPerPixel(PixelsPerUnit);
    return {Rect.z * k, Rect.w * k};
}

Vector4 Sprite::BorderUnits() const {
    const float k = UnitsPerPixel(PixelsPerUnit);
    return {Border.x * k, Border.y * k, Border.z * k, Border.w * k};
}

}  // namespace engine
