#pragma once

#include <string>
#include <string_view>

#include "engine/core/Layers.h"

namespace engine {

// The values a navigation mesh is built with. Lengths in metres, angles in degrees. The mesh
// keeps an agent's centre at least `agentRadius` from walls and edges; a step up or down of at
// most `agentMaxClimb` is walkable, and so is a slope of at most `agentMaxSlope`; a place with
// less than `agentHeight` of free space above is not. Finer cells follow the geometry more
// closely and cost more time and memory.
struct NavMeshBuildConfig {
    float agentRadius = 0.5f;     // >= 0
    float agentHeight = 2.0f;     // > 0, at least three cell heights
    float agentMaxClimb = 0.4f;   // >= 0
    float agentMaxSlope = 45.0f;  // 0..89
    float cellSize = 0.1f;        // 0.01..1, horizontal voxel size
    float cellHeight = 0.05f;     // 0.01..1, vertical voxel size
    int tileSize = 48;            // cells along a tile's side; 16..(255 - 2 * border)
    // Objects on these layers give walkable geometry (the geometry providers read it).
    LayerMask includedLayers = LayerMask::Everything();
    // A cache file name (a plain name, no folders); empty for no cache.
    std::string cacheFile;
    // Where the cache file lives: empty for the persistent data folder; a relative folder lies
    // inside the persistent data folder; an absolute one is used as it is.
    std::string cacheFolder;

    // A copy in which each value outside its range is replaced by its default, with a warning
    // naming `owner` (the scene) and the value.
    [[nodiscard]] NavMeshBuildConfig Validated(std::string_view owner) const;
    // Cells of erosion around walls: the agent radius rounded up to whole cells.
    [[nodiscard]] int RadiusCells() const;
    // The margin of cells each tile reads beyond its edges.
    [[nodiscard]] int BorderCells() const { return RadiusCells() + 3; }
};

}  // namespace engine
