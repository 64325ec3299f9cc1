/*
 * Builds geometry that faces the viewer: AppendStrip turns a row of points into a textured ribbon,
 * and AppendQuad makes a single square. Both add to the caller's vertex and index lists and count
 * indices from the vertices already there, so several shapes can share one pair of lists.
 */
#include "apps/stealth/window/BillboardGeometry.h"

#include <cmath>

namespace stealth {

using engine::Color;
using engine::Vector3;

namespace {

// The strip's direction at point i: along the neighbouring segments.
Vector3 DirectionAt(std::span<const StripPoint> points, std::size_t i, bool loop) {
    const std::size_t n = points.size();
    const Vector3& here = points[i].position;
    Vector3 before = here;
    Vector3 after = here;
    if (i > 0) {
        before = points[i - 1].position;
    } else if (loop) {
        before = points[n - 1].position;
    }
    if (i + 1 < n) {
        after = points[i + 1].position;
    } else if (loop) {
        after = points[0].position;
    }
    Vector3 d = after - before;
    // Where the path doubles back, the two neighbours can coincide and cancel out; the segment
    // ahead then decides, or a fixed axis if that has no length either.
    if (d.SqrMagnitude() < 1e-12f) {
        d = after - here;
    }
    return d.SqrMagnitude() < 1e-12f ? Vector3::Right() : d.Normalized();
}

}  // namespace

// Orthographic sight lines are parallel, so one direction serves every point. In perspective, a
// point at the eye itself has no direction and takes the same fallback.
Vector3 BillboardView::ToViewer(const Vector3& point) const {
    if (orthographic) {
        return -forward;
    }
    const Vector3 d = eye - point;
    return d.SqrMagnitude() < 1e-12f ? -forward : d.Normalized();
}

void AppendStrip(std::span<const StripPoint> points, bool loop, const BillboardView& view,
                 std::vector<GlVertex>& vertices, std::vector<std::uint32_t>& indices) {
    if (points.size() < 2) {
        return;
    }
    // A loop repeats its first point at the end so the texture closes too.
    const std::size_t count = points.size() + (loop ? 1 : 0);
    // The full length is needed first, so that u runs from 0 to 1 by distance: segments of 1 and 3
    // give 0, 0.25 and 1.
    float total = 0;
    for (std::size_t i = 1; i < count; ++i) {
        total += Vector3::Distance(points[i % points.size()].position, points[i - 1].position);
    }
    const auto base = static_cast<std::uint32_t>(vertices.size());
    float along = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = k % points.size();
        const StripPoint& p = points[i];
        if (k > 0) {
            along += Vector3::Distance(p.position, points[(k - 1) % points.size()].position);
        }
        const Vector3 facing = view.ToViewer(p.position);
        Vector3 side = Vector3::Cross(DirectionAt(points, i, loop), facing);
        // The cross product vanishes where the strip points straight at the viewer; the view's
        // right keeps its width there.
        side = side.SqrMagnitude() < 1e-12f ? view.right : side.Normalized();
        const Vector3 offset = side * (p.width * 0.5f);
        const float u = total > 0 ? along / total : 0.0f;
        vertices.push_back(GlVertex::Of(p.position - offset, facing, {u, 0}, p.color));
        vertices.push_back(GlVertex::Of(p.position + offset, facing, {u, 1}, p.color));
    }
    for (std::uint32_t s = 0; s + 1 < count; ++s) {
        // Each point left two vertices, so a segment joins pairs s and s + 1 with two triangles;
        // three open points give 6 vertices and 12 indices.
        const std::uint32_t a = base + s * 2;
        indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

void AppendQuad(const Vector3& centre, float size, const Color& color, const BillboardView& view,
                std::vector<GlVertex>& vertices, std::vector<std::uint32_t>& indices) {
    const Vector3 r = view.right * (size * 0.5f);
    const Vector3 u = view.up * (size * 0.5f);
    const Vector3 facing = -view.forward;
    const auto a = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(GlVertex::Of(centre - r - u, facing, {0, 0}, color));
    vertices.push_back(GlVertex::Of(centre - r + u, facing, {0, 1}, color));
    vertices.push_back(GlVertex::Of(centre + r + u, facing, {1, 1}, color));
    vertices.push_back(GlVertex::Of(centre + r - u, facing, {1, 0}, color));
    indices.insert(indices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
}

}  // namespace stealth
