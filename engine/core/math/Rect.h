#pragma once

#include "engine/core/math/Mathf.h"
#include "engine/core/math/Vector2.h"

namespace engine {

// An axis-aligned 2D rectangle from its minimum corner (x, y) and its size, e.g.
// screen or texture areas. Containment and overlap work on the covered area, so a
// rectangle with a negative width or height behaves like its flipped counterpart.
// Equality is exact.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float xValue, float yValue, float widthValue, float heightValue)
        : x(xValue), y(yValue), width(widthValue), height(heightValue) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Half-open: the minimum edges are inside, the maximum edges are not.
    constexpr bool Contains(const Vector2& p) const {
        return p.x >= LowX() && p.x < HighX() && p.y >= LowY() && p.y < HighY();
    }
    // True when the interiors share area; rectangles that only touch do not overlap.
    constexpr bool Overlaps(const Rect& o) const {
        return o.HighX() > LowX() && o.LowX() < HighX() && o.HighY() > LowY() && o.LowY() < HighY();
    }

    // The point at normalised coordinates (0..1 across, 0..1 up; clamped).
    static constexpr Vector2 NormalizedToPoint(const Rect& r, const Vector2& normalized) {
        return {Mathf::Lerp(r.XMin(), r.XMax(), normalized.x),
                Mathf::Lerp(r.YMin(), r.YMax(), normalized.y)};
    }
    // The normalised coordinates of point (clamped to 0..1; 0 along an empty axis).
    static constexpr Vector2 PointToNormalized(const Rect& r, const Vector2& point) {
        return {Mathf::InverseLerp(r.XMin(), r.XMax(), point.x),
                Mathf::InverseLerp(r.YMin(), r.YMax(), point.y)};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;

private:
    constexpr float LowX() const { return Mathf::Min(x, x + width); }
    constexpr float HighX() const { return Mathf::Max(x, x + width); }
    constexpr float LowY() const { return Mathf::Min(y, y + height); }
    constexpr float HighY() const { return Mathf::Max(y, y + height); }
};

}  // namespace engine
