#pragma once

#include "engine/core/math/Ray.h"
#include "engine/core/math/Vector3.h"

namespace engine {

// An axis-aligned box stored as its centre and extents (half the size along each
// axis; extents are expected to be >= 0). All tests include the box's surface.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // Note: the second argument is the half size, matching the stored fields.
    constexpr Bounds(const Vector3& centerValue, const Vector3& extentsValue)
        : center(centerValue), extents(extentsValue) {}
    static constexpr Bounds FromCenterSize(const Vector3& center, const Vector3& size) {
        return {center, size * 0.5f};
    }

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    // Sets the box to span min..max (per axis, min <= max expected).
    constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    // Grows the box just enough to include point.
    constexpr void Encapsulate(const Vector3& point) {
        SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
    }
    // Grows the box just enough to include other.
    constexpr void Encapsulate(const Bounds& other) {
        SetMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
    }
    // Grows the size by amount along every axis (half on each side).
    constexpr void Expand(float amount) { extents += Vector3::One() * (amount * 0.5f); }
    constexpr void Expand(const Vector3& amount) { extents += amount * 0.5f; }

    constexpr bool Contains(const Vector3& p) const {
        const Vector3 lo = Min();
        const Vector3 hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    // True when the boxes share any point, touching faces included.
    constexpr bool Intersects(const Bounds& o) const {
        const Vector3 lo = Min();
        const Vector3 hi = Max();
        const Vector3 olo = o.Min();
        const Vector3 ohi = o.Max();
        return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z &&
               hi.z >= olo.z;
    }
    // The point of the box nearest to point (point itself when inside).
    constexpr Vector3 ClosestPoint(const Vector3& point) const {
        return Vector3::Min(Vector3::Max(point, Min()), Max());
    }
    // Squared distance from point to the box; 0 inside.
    constexpr float SqrDistance(const Vector3& point) const {
        return (ClosestPoint(point) - point).SqrMagnitude();
    }

    // Whether the ray meets the box at or ahead of its origin. On a hit distance is the
    // distance along the ray to the entry point, or 0 when the origin is inside; on a
    // miss it is left unchanged.
    [[nodiscard]] bool IntersectRay(const Ray& ray, float& distance) const;
};

}  // namespace engine
