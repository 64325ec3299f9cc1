/*
 * Works on a ring of indices into the outline and copies vertices only when a triangle is emitted.
 * The ring is first put into counter-clockwise order, which the ear test relies on. Each cut then
 * drops one index, and the last three form the final triangle. A failure at any stage empties the
 * result, so an outline of n vertices gives n - 2 triangles or none.
 */
#include "game/ai/zones/ZoneTriangulation.h"

#include <cstddef>

namespace {

using engine::Vector3;

// Twice the signed area of o, a, b on the x-z plane: positive when b lies left of o -> a. For o
// (0,0), a (1,0), b (0,1) it is 1; swapping a and b gives -1.
float Cross(const Vector3& o, const Vector3& a, const Vector3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

float SignedArea(const std::vector<Vector3>& outline) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vector3& a = outline[i];
        const Vector3& b = outline[(i + 1) % outline.size()];
        twice += a.x * b.z - b.x * a.z;
    }
    return twice * 0.5f;
}

// Whether p lies inside or on the counter-clockwise triangle a, b, c.
bool InTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

// Whether the corner at ring[i] of the counter-clockwise ring is an ear.
bool IsEar(const std::vector<Vector3>& points, const std::vector<std::size_t>& ring,
           std::size_t i) {
    const std::size_t n = ring.size();
    const Vector3& a = points[ring[(i + n - 1) % n]];
    const Vector3& b = points[ring[i]];
    const Vector3& c = points[ring[(i + 1) % n]];
    // A straight corner is refused along with a reflex one, since its triangle would have no area.
    if (Cross(a, b, c) <= 0.0f) {
        return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (k == i || k == (i + n - 1) % n || k == (i + 1) % n) {
            continue;
        }
        const Vector3& p = points[ring[k]];
        // InTriangle counts corners as inside, so a second vertex at the same place as a, b or c
        // would block the ear if it were not skipped here.
        const bool sharesCorner = (p - a).SqrMagnitude() < 1e-10f ||
                                  (p - b).SqrMagnitude() < 1e-10f ||
                                  (p - c).SqrMagnitude() < 1e-10f;
        if (!sharesCorner && InTriangle(p, a, b, c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsCounterClockwise(const PolygonZone::Triangle& triangle) {
    return Cross(triangle.pointA, triangle.pointB, triangle.pointC) > 0.0f;
}

bool TriangulateZone(const std::vector<Vector3>& outline,
                     std::vector<PolygonZone::Triangle>& triangles, std::string& error) {
    triangles.clear();
    if (outline.size() < 3) {
        error = "the outline has fewer than 3 vertices";
        return false;
    }
    const float area = SignedArea(outline);
    if (area == 0.0f) {
        error = "the outline encloses no area";
        return false;
    }
    std::vector<std::size_t> ring;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        // A clockwise outline of 4 gives the ring 3, 2, 1, 0.
        ring.push_back(area > 0.0f ? i : outline.size() - 1 - i);
    }
    while (ring.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            if (!IsEar(outline, ring, i)) {
                continue;
            }
            const std::size_t n = ring.size();
            triangles.push_back(
                {outline[ring[(i + n - 1) % n]], outline[ring[i]], outline[ring[(i + 1) % n]]});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // The cut changes both neighbouring corners, so the search starts again from the
            // ring's first index.
            break;
        }
        // A whole pass without a cut leaves the ring unchanged, so without this exit the loop
        // would never end.
        if (!clipped) {
            triangles.clear();
            error = "the outline crosses itself or is degenerate; no ear can be cut";
            return false;
        }
    }
    // These three never went through IsEar, so their turning direction is checked here.
    PolygonZone::Triangle last{outline[ring[0]], outline[ring[1]], outline[ring[2]]};
    if (!IsCounterClockwise(last)) {
        triangles.clear();
        error = "the outline crosses itself or is degenerate; no ear can be cut";
        return false;
    }
    triangles.push_back(last);
    return true;
}
