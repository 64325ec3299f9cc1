#pragma once

#include <array>

#include "engine/core/math/Bounds.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Plane.h"

namespace engine {

// The six planes of a view volume, normals pointing inwards: left, right,
// bottom, top, near, far. Built from a world-to-clip matrix (projection *
// world-to-camera) in the engine's clip convention (x, y, z in [-w, w]).
struct Frustum {
    std::array<Plane, 6> planes;

    [[nodiscard]] static Frustum FromMatrix(const Matrix4x4& worldToClip);
    // True when any part of the box may lie inside: the box is outside only
    // when it lies wholly behind one plane (boxes near a corner may pass).
    [[nodiscard]] bool Intersects(const Bounds& box) const;
    [[nodiscard]] bool Contains(const Vector3& point) const;
};

// The world box around a local box moved by `localToWorld` (the box of its
// eight transformed corners).
[[nodiscard]] Bounds TransformBounds(const Matrix4x4& localToWorld, const Bounds& local);

}  // namespace engine
