#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math/Bounds.h"
#include "engine/core/math/Vector3.h"

namespace engine {

// Area numbers of mesh polygons. A polygon of area n answers to bit (1 << n) of a query's area
// mask. Areas 0 and 2..15 are walkable; geometry of area NotWalkable stands in the way but is
// never walked on.
struct NavMeshAreas {
    static constexpr std::uint8_t Walkable = 0;
    static constexpr std::uint8_t NotWalkable = 1;
    static constexpr std::uint8_t Last = 15;
};

// The world-space triangles a navigation mesh is built from (metres). Triangles are three
// entries of `indices` each, naming entries of `vertices`; their winding does not matter. A
// triangle is walkable when its area is walkable and it is no steeper than the build's maximum
// slope; steeper triangles are walls. `areas` holds one area per triangle; triangles beyond its
// end are Walkable, so providers that only append vertices and indices need not touch it.
// A not-walkable surface lying within the agent's climb above a walkable one in the same place
// does not cover it (the voxeliser merges the two); a not-walkable patch of floor must be its
// own floor, not a sheet laid on another.
struct NavMeshBuildInput {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::vector<std::uint8_t> areas;

    [[nodiscard]] std::size_t TriangleCount() const { return indices.size() / 3; }
    // The area of triangle `t`.
    [[nodiscard]] std::uint8_t AreaOf(std::size_t t) const {
        return t < areas.size() ? areas[t] : NavMeshAreas::Walkable;
    }
    // Appends triangles whose indices refer to `verts`, all of one area.
    void AddTriangles(std::span<const Vector3> verts, std::span<const int> tris,
                      std::uint8_t area = NavMeshAreas::Walkable);
    // Appends an axis-aligned box (its six faces) of one area.
    void AddBox(const Bounds& box, std::uint8_t area = NavMeshAreas::Walkable);
    // Appends another input's triangles.
    void Append(const NavMeshBuildInput& other);
    // Drops, with one warning naming `source`, triangles that name missing vertices or hold a
    // coordinate that is not finite, and areas above NavMeshAreas::Last (set to NotWalkable).
    // Returns the number of triangles dropped.
    std::size_t Sanitize(std::string_view source);
};

}  // namespace engine
