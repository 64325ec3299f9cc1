#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "apps/stealth/window/GlVertex.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

namespace stealth {

// Where the viewer stands, for geometry that turns to face it.
struct BillboardView {
    engine::Vector3 eye;      // the camera's world position
    engine::Vector3 forward;  // the camera's view direction (unit)
    engine::Vector3 right;    // the camera's right (unit)
    engine::Vector3 up;       // the camera's up (unit)
    bool orthographic = false;

    // The unit direction from `point` towards the viewer.
    [[nodiscard]] engine::Vector3 ToViewer(const engine::Vector3& point) const;
};

// One point of a strip: where it runs, how wide it is there (metres) and
// its colour.
struct StripPoint {
    engine::Vector3 position;
    float width = 1;
    engine::Color color;
};

// Appends a camera-facing ribbon through `points` (world space): every
// point becomes two vertices half its width to either side, across the
// strip's direction there and the view, so the ribbon keeps its width from
// any viewing angle. With `loop` the last point joins the first. The
// texture coordinate runs 0..1 along the strip (u) and across it (v).
// Fewer than two points append nothing.
void AppendStrip(std::span<const StripPoint> points, bool loop, const BillboardView& view,
                 std::vector<GlVertex>& vertices, std::vector<std::uint32_t>& indices);

// Appends a square of side `size` centred on `centre` facing the viewer.
void AppendQuad(const engine::Vector3& centre, float size, const engine::Color& color,
                const BillboardView& view, std::vector<GlVertex>& vertices,
                std::vector<std::uint32_t>& indices);

}  // namespace stealth
