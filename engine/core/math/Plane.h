#pragma once

#include "engine/core/math/Mathf.h"
#include "engine/core/math/Ray.h"
#include "engine/core/math/Vector3.h"

namespace engine {

// An infinite plane: the points p with Dot(normal, p) + distance == 0, normal unit
// length. The positive side is the one the normal points to.
struct Plane {
    Vector3 normal = Vector3::Up();
    float distance = 0.0f;

    Plane() = default;
    // inNormal is normalised; distance is the signed offset as in the equation above.
    Plane(const Vector3& inNormal, float inDistance)
        : normal(inNormal.Normalized()), distance(inDistance) {}
    // The plane through point with the given normal (normalised).
    Plane(const Vector3& inNormal, const Vector3& point)
        : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, point)) {}
    // The plane through three points; its normal is Cross(b - a, c - a), normalised.
    // Collinear points give a zero normal, which no ray hits.
    Plane(const Vector3& a, const Vector3& b, const Vector3& c)
        : normal(Vector3::Cross(b - a, c - a).Normalized()), distance(-Vector3::Dot(normal, a)) {}

    // Signed distance: positive on the side the normal points to.
    constexpr float GetDistanceToPoint(const Vector3& point) const {
        return Vector3::Dot(normal, point) + distance;
    }
    // True on the positive side.
    constexpr bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }

    // Whether the ray meets the plane in front of its origin. enter receives the
    // distance along the ray to the crossing: negative (and false returned) when the
    // plane is behind, 0 (false) when the ray runs parallel to the plane.
    [[nodiscard]] bool Raycast(const Ray& ray, float& enter) const {
        const float along = Vector3::Dot(ray.direction, normal);
        const float height = -Vector3::Dot(ray.origin, normal) - distance;
        if (Mathf::Abs(along) < 1e-7f) {
            enter = 0.0f;
            return false;
        }
        enter = height / along;
        return enter > 0.0f;
    }
};

}  // namespace engine
