#pragma once

#include <vector>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace engine {

// World-space triangulations of the primitive collider shapes. Each appends
// its vertices to `vertices` and three indices per triangle (offset to the
// vertices already there) to `indices`, wound so that Cross(v1 - v0, v2 - v0)
// points out of the shape.

// A box of the given half extents, centred on `center` and turned by
// `rotation`: 8 vertices, 12 triangles.
void AppendBoxTriangles(const Vector3& center, const Quaternion& rotation,
                        const Vector3& halfExtents, std::vector<Vector3>& vertices,
                        std::vector<int>& indices);

// A capsule along its local `axis` (0 x, 1 y, 2 z) with the given radius and
// half the distance between its cap centres; halfHeight 0 gives a sphere.
// Slices around the axis and rings per cap are fixed (kCapsuleSlices,
// kCapsuleCapRings).
inline constexpr int kCapsuleSlices = 12;
inline constexpr int kCapsuleCapRings = 4;
void AppendCapsuleTriangles(const Vector3& center, const Quaternion& rotation, float radius,
                            float halfHeight, int axis, std::vector<Vector3>& vertices,
                            std::vector<int>& indices);

}  // namespace engine
