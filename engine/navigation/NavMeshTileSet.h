#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math/Vector3.h"

namespace engine {

// One walkable layer of one tile, as the tile cache stores it: a tile-cache layer header
// followed by the height, area and connection grids (kept uncompressed).
struct NavMeshTileLayer {
    int tileX = 0;
    int tileZ = 0;
    int layer = 0;
    std::vector<unsigned char> data;
};

// The grid a mesh is cut into, derived from the build settings and the input's bounds, and
// the layers built for it. The builder makes it; the cache stores the layers and checks them
// against the grid computed for the current input.
struct NavMeshTileSet {
    Vector3 origin;  // the grid's minimum corner (metres)
    float cellSize = 0;
    float cellHeight = 0;
    int tileSize = 0;  // cells per tile side
    int tilesX = 0;
    int tilesZ = 0;
    float agentRadius = 0;
    float agentHeight = 0;
    float agentMaxClimb = 0;
    // Hash of the settings and the triangles the set was built from.
    std::uint64_t inputHash = 0;
    std::vector<NavMeshTileLayer> layers;

    [[nodiscard]] float TileWorldSize() const { return static_cast<float>(tileSize) * cellSize; }
};

}  // namespace engine
