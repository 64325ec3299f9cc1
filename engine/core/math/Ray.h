#pragma once

#include "engine/core/math/Vector3.h"

namespace engine {

// A half-line from origin along a unit direction. The constructor normalises the
// direction; a (near) zero direction becomes zero and such a ray hits nothing.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();

    Ray() = default;
    Ray(const Vector3& originValue, const Vector3& directionValue)
        : origin(originValue), direction(directionValue.Normalized()) {}

    // The point distance units along the ray.
    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
