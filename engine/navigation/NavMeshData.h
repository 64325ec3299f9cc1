#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math/Vector3.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavMeshTileSet.h"

namespace engine {

class NavTileCompressor;
class NavTileMeshProcess;

// The result of asking the tile cache for an obstacle.
enum class NavObstacleAdd {
    Added,
    // The cache's request queue is full this frame; ask again next frame.
    Busy,
    // The cache holds its maximum number of obstacles.
    Full,
};

// One built navigation mesh: Detour's tiled mesh, the tile cache it is rebuilt from when
// obstacles carve it, and a query object. Made from a tile set by Create; owned by the
// navigation service (one per scene that has build settings). Single-threaded.
//
// Queries follow the contracts stated on NavMesh. Obstacles are boxes turned about the
// vertical axis; the cache widens each one by the agent radius the mesh was built for (so
// agents keep clear of it as they do of walls) and reaches it down by the agent's climb (so a
// box standing on the floor carves the floor). Obstacle changes reach the mesh through Update,
// a few tiles per frame.
class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // Null, with an error naming `owner`, when Detour refuses the tiles.
    [[nodiscard]] static std::unique_ptr<NavMeshData> Create(const NavMeshTileSet& tiles,
                                                             std::string_view owner);

    // Unique for the run, never 0.
    [[nodiscard]] int Id() const { return id_; }
    // Goes up whenever tiles may have been rebuilt, so holders of polygon references can
    // check them again.
    [[nodiscard]] int Version() const { return version_; }
    [[nodiscard]] const std::string& Owner() const { return owner_; }
    [[nodiscard]] float AgentRadius() const { return agentRadius_; }

    // ---- queries (see NavMesh) ----
    [[nodiscard]] bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask,
                                     NavMeshPath& path) const;
    [[nodiscard]] bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance,
                                      int areaMask) const;
    [[nodiscard]] bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit,
                               int areaMask) const;

    // ---- for agents ----
    // The filter admitting the areas of `areaMask`.
    [[nodiscard]] static dtQueryFilter Filter(int areaMask);
    // The polygon and point nearest to `point` within the snapping box; false when none.
    [[nodiscard]] bool Snap(const Vector3& point, const dtQueryFilter& filter, dtPolyRef& ref,
                            Vector3& nearest) const;
    // Whether a path ending at `end` counts as reaching `target`.
    [[nodiscard]] static bool ReachesTarget(const Vector3& end, const Vector3& target);
    // Searches the polygons from `startRef` at `start` towards `endRef` at `end` (Detour
    // points) into `polys` (its size is the limit) and returns how many there are; 0 when the
    // search fails. When the polygons stop short of `endRef`, `end` is moved to the nearest
    // point of the last one. `detail` gets what Detour's status tells of a search that stopped
    // short (partial result, out of nodes, more polygons than `polys` holds); None otherwise.
    [[nodiscard]] int FindPolys(dtPolyRef startRef, dtPolyRef endRef, const float* start,
                                float* end, const dtQueryFilter& filter, std::span<dtPolyRef> polys,
                                NavMeshPathDetail& detail) const;
    // The corners of the straight way from `start` to `end` through `polys` (at most
    // kMaxCorners of them), as Detour's status of the search tells; DT_BUFFER_TOO_SMALL when
    // the way has more.
    [[nodiscard]] dtStatus StraightPath(const float* start, const float* end,
                                        std::span<const dtPolyRef> polys,
                                        std::vector<Vector3>& corners) const;
    static constexpr int kMaxCorners = NavMeshPath::MaxCorners;
    // The most nodes (polygons visited) a path search may use: kDefaultSearchNodes unless set.
    // Smaller budgets make long searches stop short with OutOfNodes. Values below 1 count as 1;
    // false, with the budget unchanged, when Detour cannot make a query of that size.
    [[nodiscard]] bool SetSearchNodes(int nodes);
    [[nodiscard]] int SearchNodes() const { return searchNodes_; }
    static constexpr int kDefaultSearchNodes = 8192;
    [[nodiscard]] dtNavMeshQuery& Query() const { return *query_; }
    // The Detour mesh itself, for tools and measurements that work on it directly.
    [[nodiscard]] const dtNavMesh& DetourMesh() const { return *navMesh_; }
    [[nodiscard]] dtNavMesh& DetourMesh() { return *navMesh_; }

    // ---- carving ----
    // `center` and `halfExtents` in metres, `yawRadians` the box's turn about +y (as the
    // transform's yaw). On Added, `ref` names the obstacle.
    [[nodiscard]] NavObstacleAdd AddBoxObstacle(const Vector3& center, const Vector3& halfExtents,
                                                float yawRadians, std::uint32_t& ref);
    // False when the request queue is full this frame; ask again next frame.
    [[nodiscard]] bool RemoveObstacle(std::uint32_t ref);
    // Rebuilds at most `maxTiles` tiles that obstacle changes touched.
    void Update(int maxTiles);
    // Rebuilds every touched tile now.
    void Flush();
    // Obstacle changes wait for tiles to be rebuilt.
    [[nodiscard]] bool UpdatePending() const { return dirty_; }

private:
    NavMeshData();

    struct DtDeleter {
        void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
        void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
        void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
    };

    bool Init(const NavMeshTileSet& tiles);
    bool CreateMeshes(const NavMeshTileSet& tiles, int slots);
    bool AddLayers(const NavMeshTileSet& tiles);

    // The tile cache keeps pointers to these three; they are declared first so that they are
    // destroyed last.
    std::unique_ptr<dtTileCacheAlloc> alloc_;
    std::unique_ptr<NavTileCompressor> compressor_;
    std::unique_ptr<NavTileMeshProcess> process_;
    std::unique_ptr<dtNavMesh, DtDeleter> navMesh_;
    std::unique_ptr<dtTileCache, DtDeleter> tileCache_;
    std::unique_ptr<dtNavMeshQuery, DtDeleter> query_;
    std::string owner_;
    int id_;
    int version_ = 1;
    int searchNodes_ = kDefaultSearchNodes;
    float agentRadius_ = 0;
    float agentMaxClimb_ = 0;
    bool dirty_ = false;
    bool warnedBuild_ = false;
};

}  // namespace engine
