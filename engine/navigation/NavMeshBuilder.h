#pragma once

#include <cstdint>
#include <string_view>

#include "engine/navigation/NavMeshBuildConfig.h"
#include "engine/navigation/NavMeshBuildInput.h"
#include "engine/navigation/NavMeshTileSet.h"

namespace engine {

enum class NavMeshBuildResult {
    Built,
    // The input holds no walkable surface; the set has no layers.
    Empty,
    // The area is too large for the cell size (more tiles than a mesh can address), or Recast
    // ran out of memory; an error names the owner.
    Failed,
};

// Builds tile layers from triangles with Recast: each tile's triangles are voxelised, filtered
// for ledges, low ceilings and steps, eroded by the agent radius and split into walkable
// layers, which the tile cache turns into polygons. The config must be validated
// (NavMeshBuildConfig::Validated) and the input sanitised.
class NavMeshBuilder {
public:
    NavMeshBuilder() = delete;

    // The grid for this input: origin, tile counts and the settings that shape the tiles, with
    // no layers. False (and an error naming `owner`) when the grid would have too many tiles.
    [[nodiscard]] static bool Plan(const NavMeshBuildConfig& config, const NavMeshBuildInput& input,
                                   std::string_view owner, NavMeshTileSet& out);
    // Builds every tile of the grid in `out`, which Plan made for this config and input.
    [[nodiscard]] static NavMeshBuildResult Build(const NavMeshBuildConfig& config,
                                                  const NavMeshBuildInput& input,
                                                  std::string_view owner, NavMeshTileSet& out);
    // The hash of everything the layers depend on: the shaping settings and the triangles.
    [[nodiscard]] static std::uint64_t HashInput(const NavMeshBuildConfig& config,
                                                 const NavMeshBuildInput& input);

    // At most this many tiles: polygon references give the tile index 14 bits.
    static constexpr int kMaxTiles = 1 << 14;
};

}  // namespace engine
