/*
 * Turns triangles into compressed Detour tile-cache layers in two steps. Plan fixes the grid
 * origin, the tile counts and the input hash; Build then sorts the triangles into tiles and runs
 * Recast on each tile in turn, appending the layers to the same set. Build relies on the grid Plan
 * left there, so both calls need the same config and input. Vertex indices are used without a
 * range check, which is why the input has to be sanitised first.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/math/Mathf.h"
#include "engine/navigation/NavHash.h"
#include "engine/navigation/NavTileCompressor.h"

namespace engine {

namespace {

// Bump when the layout of built layers changes, so old cache files stop matching.
constexpr std::uint64_t kBuildFormat = 1;

// Recast objects must go back through their own free functions; one overload per type lets a
// single deleter serve the unique_ptrs below.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

// Recast's walkable-cell numbers for a validated config.
struct Cells {
    int height;
    int climb;
    int radius;
    int border;
};

Cells CellsOf(const NavMeshBuildConfig& c) {
    // Height rounds up and climb rounds down, so voxel rounding never grants the agent a lower
    // ceiling or a higher step than its settings allow. With cells 0.3 m high, a 2.0 m agent needs
    // 7 cells (6.67 up) and a 0.4 m climb gives 1 (1.33 down).
    return Cells{static_cast<int>(std::ceil(c.agentHeight / c.cellHeight)),
                 static_cast<int>(std::floor(c.agentMaxClimb / c.cellHeight)), c.RadiusCells(),
                 c.BorderCells()};
}

// Everything one build shares between tiles.
struct BuildShared {
    // The plan and the indices are references, so this must not outlive the tile set and input
    // given to Build. The plan is also the set that receives the layers; tiles read only its grid
    // fields.
    const NavMeshTileSet& plan;
    Cells cells;
    std::vector<float> verts;              // x, y, z per vertex
    const std::vector<int>& indices;       // three per triangle
    std::vector<unsigned char> areaCodes;  // per triangle: walkable area + 1, or RC_NULL_AREA
    // Top of the voxel volume of all tiles, the agent's height above the highest finite vertex.
    float maxY = 0;
};

// Walkable when its area is and it is no steeper than the limit, whichever way it faces.
std::vector<unsigned char> AreaCodes(const NavMeshBuildConfig& config,
                                     const NavMeshBuildInput& input) {
    // The upward part of a unit normal at the steepest allowed slope: 45 degrees gives about
    // 0.707. Scaling it by the normal's length below saves normalising each triangle.
    const float minUp = std::cos(config.agentMaxSlope * Mathf::Deg2Rad);
    std::vector<unsigned char> codes(input.TriangleCount(), RC_NULL_AREA);
    for (std::size_t t = 0; t < codes.size(); ++t) {
        const std::uint8_t area = input.AreaOf(t);
        // The code stays RC_NULL_AREA, but the triangle is still voxelised, so it blocks what lies
        // under it.
        if (area == NavMeshAreas::NotWalkable) {
            continue;
        }
        const Vector3& a = input.vertices[static_cast<std::size_t>(input.indices[t * 3])];
        const Vector3& b = input.vertices[static_cast<std::size_t>(input.indices[t * 3 + 1])];
        const Vector3& c = input.vertices[static_cast<std::size_t>(input.indices[t * 3 + 2])];
        const Vector3 n = Vector3::Cross(b - a, c - a);
        const float length = n.Magnitude();
        // A degenerate triangle has a zero normal and would pass the slope test as 0 >= 0, so the
        // length is tested first. The absolute value makes winding irrelevant.
        if (length > 0 && std::fabs(n.y) >= minUp * length) {
            // Recast's null area is 0, the same number as Walkable, so areas move up by one: 0 is
            // stored as 1 and 15 as 16.
            codes[t] = static_cast<unsigned char>(area + 1);
        }
    }
    return codes;
}

// Packs each layer of one tile behind a Detour header. A failure stops at once and leaves the
// layers already appended in the output.
bool AddLayers(int tx, int tz, const rcHeightfieldLayerSet& lset,
               std::vector<NavMeshTileLayer>& out) {
    NavTileCompressor compressor;
    for (int i = 0; i < lset.nlayers; ++i) {
        const rcHeightfieldLayer& layer = lset.layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // Detour calls the second grid axis y; here it is world z, and the same goes for miny and
        // maxy below.
        header.ty = tz;
        header.tlayer = i;
        std::memcpy(header.bmin, layer.bmin, sizeof header.bmin);
        std::memcpy(header.bmax, layer.bmax, sizeof header.bmax);
        // The header keeps grid sizes and cell bounds in single bytes, so a tile may be at most
        // 255 cells wide.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas,
                                                 layer.cons, &data, &size))) {
            return false;
        }
        // Detour allocated the buffer, so its bytes are copied out and the buffer is returned with
        // dtFree.
        out.push_back(NavMeshTileLayer{tx, tz, i, std::vector<unsigned char>(data, data + size)});
        dtFree(data);
    }
    return true;
}

// Voxelises the triangles of one tile (with its border) and appends its walkable layers.
bool BuildTile(const BuildShared& s, int tx, int tz, const std::vector<int>& triangles,
               std::vector<NavMeshTileLayer>& out) {
    const NavMeshTileSet& plan = s.plan;
    const float cs = plan.cellSize;
    const float tw = plan.TileWorldSize();
    const float border = static_cast<float>(s.cells.border) * cs;
    // The box reaches past the tile by the border on each side, so ledge filtering and erosion
    // near the edge see the neighbouring geometry and adjacent tiles agree along their seam.
    const float bmin[3] = {plan.origin.x + static_cast<float>(tx) * tw - border, plan.origin.y,
                           plan.origin.z + static_cast<float>(tz) * tw - border};
    const float bmax[3] = {plan.origin.x + static_cast<float>(tx + 1) * tw + border, s.maxY,
                           plan.origin.z + static_cast<float>(tz + 1) * tw + border};
    // A 48-cell tile with a border of 8 cells gives a field 64 cells wide.
    const int size = plan.tileSize + 2 * s.cells.border;

    // False switches off Recast's logging and timers; failures show only in the return values.
    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, RecastDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, size, size, bmin, bmax, cs, plan.cellHeight)) {
        return false;
    }
    // Gathers the index triples of this tile's triangles, with one area per triple in the same
    // order. The vertex array is passed whole because the indices refer to it.
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(triangles.size() * 3);
    areas.reserve(triangles.size());
    for (int t : triangles) {
        const auto first = static_cast<std::size_t>(t) * 3;
        tris.insert(tris.end(), s.indices.begin() + static_cast<long>(first),
                    s.indices.begin() + static_cast<long>(first + 3));
        areas.push_back(s.areaCodes[static_cast<std::size_t>(t)]);
    }
    const int vertexCount = static_cast<int>(s.verts.size() / 3);
    // The climb is also the merge threshold: when span tops lie that close together, Recast keeps
    // the higher area number, so a walkable surface wins over a null one.
    if (!rcRasterizeTriangles(&ctx, s.verts.data(), vertexCount, tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *hf, s.cells.climb)) {
        return false;
    }
    // This pass makes low obstacles on walkable ground walkable again, so it has to come before
    // the two that reject spans; run later, it could bring back ledges or spots with too little
    // headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, s.cells.climb, *hf);
    rcFilterLedgeSpans(&ctx, s.cells.height, s.cells.climb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, s.cells.height, *hf);

    std::unique_ptr<rcCompactHeightfield, RecastDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, s.cells.height, s.cells.climb, *hf, *chf)) {
        return false;
    }
    // The compact field holds all that the later steps need, so the voxel spans are freed before
    // more memory is taken.
    hf.reset();
    // Pulls the walkable area back from walls and edges by the agent's radius, so that a path for
    // the agent's centre keeps its body clear.
    if (!rcErodeWalkableArea(&ctx, s.cells.radius, *chf)) {
        return false;
    }
    std::unique_ptr<rcHeightfieldLayerSet, RecastDeleter> lset(rcAllocHeightfieldLayerSet());
    // Given the border size, Recast leaves the border cells out of the layers; they belong to the
    // neighbouring tiles.
    if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, s.cells.border, s.cells.height, *lset)) {
        return false;
    }
    return AddLayers(tx, tz, *lset, out);
}

// The triangles whose bounds touch each tile (with its border), by tile index x + z * tilesX.
std::vector<std::vector<int>> BinTriangles(const NavMeshTileSet& plan, const Cells& cells,
                                           const NavMeshBuildInput& input) {
    std::vector<std::vector<int>> bins(static_cast<std::size_t>(plan.tilesX * plan.tilesZ));
    const float tw = plan.TileWorldSize();
    const float border = static_cast<float>(cells.border) * plan.cellSize;
    // The border widens the range on both sides. With tiles 4.8 m wide, a border of 0.8 m and
    // origin 0, a triangle from 5.0 to 5.2 spans floor(4.2 / 4.8) = 0 to floor(6.0 / 4.8) = 1, so
    // tile 0 gets it too although it lies inside tile 1.
    auto tileRange = [&](float lo, float hi, float origin, int count) {
        const int a = static_cast<int>(std::floor((lo - origin - border) / tw));
        const int b = static_cast<int>(std::floor((hi - origin + border) / tw));
        // Near the rim of the grid the border gives indices such as -1 or count; clamping keeps
        // them inside the bins.
        return std::pair{std::clamp(a, 0, count - 1), std::clamp(b, 0, count - 1)};
    };
    for (std::size_t t = 0; t < input.TriangleCount(); ++t) {
        Vector3 lo = input.vertices[static_cast<std::size_t>(input.indices[t * 3])];
        Vector3 hi = lo;
        for (std::size_t k = 1; k < 3; ++k) {
            const Vector3& v = input.vertices[static_cast<std::size_t>(input.indices[t * 3 + k])];
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        const auto [x0, x1] = tileRange(lo.x, hi.x, plan.origin.x, plan.tilesX);
        const auto [z0, z1] = tileRange(lo.z, hi.z, plan.origin.z, plan.tilesZ);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                // One triangle can enter several bins. The test uses its bounding box, so a bin
                // may hold triangles that miss the tile; Recast clips those away.
                bins[static_cast<std::size_t>(x + z * plan.tilesX)].push_back(static_cast<int>(t));
            }
        }
    }
    return bins;
}

// The bounds of the vertices that triangles use; false when there is no triangle.
bool UsedBounds(const NavMeshBuildInput& input, Vector3& lo, Vector3& hi) {
    if (input.TriangleCount() == 0) {
        return false;
    }
    lo = hi = input.vertices[static_cast<std::size_t>(input.indices[0])];
    // Walks the indices rather than the vertices, so a stray vertex no triangle uses cannot
    // stretch the grid. Indices left over after the last full triangle are ignored.
    for (std::size_t i = 0; i < input.TriangleCount() * 3; ++i) {
        const Vector3& v = input.vertices[static_cast<std::size_t>(input.indices[i])];
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    return true;
}

}  // namespace

// Input without triangles is not an error: the result is true with zero tiles, which Build reports
// as Empty.
bool NavMeshBuilder::Plan(const NavMeshBuildConfig& config, const NavMeshBuildInput& input,
                          std::string_view owner, NavMeshTileSet& out) {
    out = NavMeshTileSet{};
    out.cellSize = config.cellSize;
    out.cellHeight = config.cellHeight;
    out.tileSize = config.tileSize;
    out.agentRadius = config.agentRadius;
    out.agentHeight = config.agentHeight;
    out.agentMaxClimb = config.agentMaxClimb;
    // Set before the early return, so an empty plan carries its hash too.
    out.inputHash = HashInput(config, input);
    Vector3 lo;
    Vector3 hi;
    if (!UsedBounds(input, lo, hi)) {
        return true;
    }
    // With the lowest vertex at 0 and cells 0.05 m high, the grid starts at 0.05 * (0 - 0.5) =
    // -0.025, and a floor at 0.10 m lies 2.5 cells up.
    const float ch = config.cellHeight;
    // Whole cell heights fall half way up a voxel, so floors at whole heights are not at the
    // mercy of rounding (see NavTileMeshProcess).
    out.origin = Vector3(lo.x, ch * (std::floor(lo.y / ch) - 0.5f), lo.z);
    // At least one cell, since a single upright wall has no extent along one axis.
    const auto cellsAlong = [&](float extent) {
        return std::max(1.0, std::ceil(static_cast<double>(extent) / config.cellSize));
    };
    // 10 m of 0.1 m cells is 100 cells, which needs 3 tiles of 48. The counts stay doubles until
    // the limit check has passed, so a huge extent cannot overflow an int.
    const double tilesX = std::ceil(cellsAlong(hi.x - lo.x) / config.tileSize);
    const double tilesZ = std::ceil(cellsAlong(hi.z - lo.z) / config.tileSize);
    // Includes the agent's height above the top surface, as Build's voxel volume does; the total
    // must fit the height range of a Recast span.
    const double heightCells = (hi.y - out.origin.y + config.agentHeight) / ch;
    if (tilesX * tilesZ > kMaxTiles || heightCells > RC_SPAN_MAX_HEIGHT) {
        Debug::LogErrorFormat(
            "Navigation mesh of '{0}': {1} x {2} x {3} m is too large for cells of {4} x {5} m",
            owner, hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, config.cellSize, ch);
        return false;
    }
    out.tilesX = static_cast<int>(tilesX);
    out.tilesZ = static_cast<int>(tilesZ);
    return true;
}

NavMeshBuildResult NavMeshBuilder::Build(const NavMeshBuildConfig& config,
                                         const NavMeshBuildInput& input, std::string_view owner,
                                         NavMeshTileSet& out) {
    if (out.tilesX == 0) {
        return NavMeshBuildResult::Empty;
    }
    // Area codes are worked out once for the whole input, then picked per tile by triangle number.
    BuildShared shared{out, CellsOf(config), {}, input.indices, AreaCodes(config, input), 0};
    shared.verts.reserve(input.vertices.size() * 3);
    float maxY = out.origin.y;
    for (const Vector3& v : input.vertices) {
        // Unused vertices are copied too, because dropping one would shift the indices. A y that
        // is not finite is kept out of the maximum, which sets the height of the voxel volume.
        shared.verts.insert(shared.verts.end(), {v.x, v.y, v.z});
        if (std::isfinite(v.y)) {
            maxY = std::max(maxY, v.y);
        }
    }
    shared.maxY = maxY + config.agentHeight;
    const std::vector<std::vector<int>> bins = BinTriangles(out, shared.cells, input);
    for (int z = 0; z < out.tilesZ; ++z) {
        for (int x = 0; x < out.tilesX; ++x) {
            const auto& tris = bins[static_cast<std::size_t>(x + z * out.tilesX)];
            // A tile no triangle touches is skipped and counts as success. After a failure the
            // layers of earlier tiles are still in the set, so the caller must not use it.
            if (!tris.empty() && !BuildTile(shared, x, z, tris, out.layers)) {
                Debug::LogErrorFormat("Navigation mesh of '{0}': building tile ({1}, {2}) failed",
                                      owner, x, z);
                return NavMeshBuildResult::Failed;
            }
        }
    }
    // Triangles that are all too steep, not walkable or eroded away also end as Empty.
    return out.layers.empty() ? NavMeshBuildResult::Empty : NavMeshBuildResult::Built;
}

// Anything that changes the built layers has to be hashed here, or a cache made with the old value
// would still match. The layer mask and cache names are left out, as Build does not read them.
std::uint64_t NavMeshBuilder::HashInput(const NavMeshBuildConfig& config,
                                        const NavMeshBuildInput& input) {
    NavHash h;
    h.Value(kBuildFormat);
    h.Value(config.agentRadius);
    h.Value(config.agentHeight);
    h.Value(config.agentMaxClimb);
    h.Value(config.agentMaxSlope);
    h.Value(config.cellSize);
    h.Value(config.cellHeight);
    h.Value(config.tileSize);
    // The counts go in ahead of the data, so values cannot move from one array to the next and
    // leave the same byte stream.
    h.Value(input.vertices.size());
    for (const Vector3& v : input.vertices) {
        h.Value(v.x);
        h.Value(v.y);
        h.Value(v.z);
    }
    h.Value(input.indices.size());
    h.Bytes(input.indices.data(), input.indices.size() * sizeof(int));
    for (std::size_t t = 0; t < input.TriangleCount(); ++t) {
        // Hashes the effective area, so a missing entry and an explicit Walkable, which build the
        // same mesh, also hash the same.
        h.Value(input.AreaOf(t));
    }
    return h.Hash();
}

}  // namespace engine
