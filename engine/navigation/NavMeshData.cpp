/*
 * Keeps one navigation mesh alive in Detour: a tile cache holding the compressed layers, the
 * polygon mesh built from them and a query object that searches it. Create loads the layers and
 * builds the tiles before the mesh can be used. Queries snap their points to nearby polygons and
 * see only the areas the caller's mask admits. Obstacle calls merely queue a change and mark the
 * mesh dirty; Update or Flush then rebuilds the affected tiles, and until that happens queries
 * still see the old surface.
 */
#include "engine/navigation/NavMeshData.h"

#include <DetourCommon.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/navigation/NavDetour.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavTileCompressor.h"

namespace engine {

namespace {

// Longest polygon corridor a query can return; a longer path is cut short and flagged
// BufferTooSmall.
constexpr int kMaxPathPolys = 1024;
// Obstacles the tile cache can hold at once; further ones are answered with Full.
constexpr int kMaxObstacles = 256;
constexpr float kMaxSimplificationError = 1.3f;

// Ids start at 1 and go up with each mesh constructed. The counter has no lock, so meshes must not
// be created on several threads at once.
int g_nextMeshId = 1;

// Half sizes of the search box around a point, in x, y, z order.
constexpr NavFloat3 kSnapExtents = {NavMesh::SnapHorizontal, NavMesh::SnapVertical,
                                    NavMesh::SnapHorizontal};

}  // namespace

NavMeshData::NavMeshData() : id_(g_nextMeshId++) {}

NavMeshData::~NavMeshData() = default;

// Loading can fail, so it runs after construction; on failure the half-built mesh is destroyed and
// the caller gets null and a logged error.
std::unique_ptr<NavMeshData> NavMeshData::Create(const NavMeshTileSet& tiles,
                                                 std::string_view owner) {
    std::unique_ptr<NavMeshData> data(new NavMeshData());
    data->owner_ = std::string(owner);
    if (!data->Init(tiles)) {
        Debug::LogErrorFormat("Navigation mesh of '{0}': Detour refused its {1} tile layers", owner,
                              tiles.layers.size());
        return nullptr;
    }
    return data;
}

bool NavMeshData::Init(const NavMeshTileSet& tiles) {
    agentRadius_ = tiles.agentRadius;
    agentMaxClimb_ = tiles.agentMaxClimb;
    // Detour addresses tiles with whole bits, so the slots are a power of two: 5 layers get 8
    // slots. No layers still get one.
    const int slots = static_cast<int>(
        dtNextPow2(static_cast<unsigned>(std::max<std::size_t>(1, tiles.layers.size()))));
    // Each layer takes a slot of its own, so a grid within the builder's tile limit can still fail
    // here when its tiles have several layers.
    if (dtIlog2(static_cast<unsigned>(slots)) > 14) {
        return false;
    }
    if (!CreateMeshes(tiles, slots) || !AddLayers(tiles)) {
        return false;
    }
    // Comes last because the query needs an initialised mesh.
    return SetSearchNodes(kDefaultSearchNodes);
}

// The old query is replaced only once the new one is ready, so a failure leaves searching as it
// was.
bool NavMeshData::SetSearchNodes(int nodes) {
    nodes = std::max(nodes, 1);
    // A fresh query: Detour keeps a larger node pool when asked for a smaller one.
    std::unique_ptr<dtNavMeshQuery, DtDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(navMesh_.get(), nodes))) {
        return false;
    }
    query_ = std::move(query);
    searchNodes_ = nodes;
    return true;
}

// The tile cache keeps plain pointers to the allocator, compressor and mesh process, so these
// members must live as long as it does.
bool NavMeshData::CreateMeshes(const NavMeshTileSet& tiles, int slots) {
    alloc_ = std::make_unique<dtTileCacheAlloc>();
    compressor_ = std::make_unique<NavTileCompressor>();
    process_ = std::make_unique<NavTileMeshProcess>(tiles.cellHeight);

    dtTileCacheParams tcp{};
    std::memcpy(tcp.orig, ToDt(tiles.origin).data(), sizeof tcp.orig);
    tcp.cs = tiles.cellSize;
    tcp.ch = tiles.cellHeight;
    tcp.width = tiles.tileSize;
    tcp.height = tiles.tileSize;
    // Agent sizes are in metres here, unlike the cell counts Recast was given in the builder.
    tcp.walkableHeight = tiles.agentHeight;
    tcp.walkableRadius = tiles.agentRadius;
    tcp.walkableClimb = tiles.agentMaxClimb;
    tcp.maxSimplificationError = kMaxSimplificationError;
    tcp.maxTiles = slots;
    tcp.maxObstacles = kMaxObstacles;
    tileCache_.reset(dtAllocTileCache());
    if (!tileCache_ ||
        dtStatusFailed(tileCache_->init(&tcp, alloc_.get(), compressor_.get(), process_.get()))) {
        return false;
    }

    // Polygon references hold 22 bits for the tile and the polygon within it; the rest is salt.
    dtNavMeshParams np{};
    // Origin, tile size and slot count must equal the tile cache's, since it puts its finished
    // tiles into this mesh by the same tile coordinates.
    std::memcpy(np.orig, tcp.orig, sizeof np.orig);
    np.tileWidth = tiles.TileWorldSize();
    np.tileHeight = tiles.TileWorldSize();
    np.maxTiles = slots;
    // More slots leave fewer polygons per tile: 8 slots use 3 bits and leave 19, or 524288
    // polygons, while the full 16384 slots leave 8 bits, or 256.
    np.maxPolys = 1 << (22 - static_cast<int>(dtIlog2(static_cast<unsigned>(slots))));
    navMesh_.reset(dtAllocNavMesh());
    return navMesh_ && dtStatusSucceed(navMesh_->init(&np));
}

bool NavMeshData::AddLayers(const NavMeshTileSet& tiles) {
    std::set<std::pair<int, int>> columns;
    for (const NavMeshTileLayer& layer : tiles.layers) {
        // The cache owns its copy and frees it with Detour's allocator.
        auto* copy = static_cast<unsigned char*>(dtAlloc(layer.data.size(), DT_ALLOC_PERM));
        if (copy == nullptr) {
            return false;
        }
        std::memcpy(copy, layer.data.data(), layer.data.size());
        // With this flag the cache takes over the buffer, but only if the call succeeds; after a
        // failure it is still ours to free.
        if (dtStatusFailed(tileCache_->addTile(copy, static_cast<int>(layer.data.size()),
                                               DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(copy);
            return false;
        }
        columns.emplace(layer.tileX, layer.tileZ);
    }
    // Building waits until all layers are in, because one call builds every layer at a tile
    // position. The set makes that one call per position, however many layers it has.
    for (const auto& [x, z] : columns) {
        if (dtStatusFailed(tileCache_->buildNavMeshTilesAt(x, z, navMesh_.get()))) {
            return false;
        }
    }
    return true;
}

// ---- queries ----

dtQueryFilter NavMeshData::Filter(int areaMask) {
    dtQueryFilter filter;
    // Area n answers to bit n, so the mask serves directly as Detour's 16-bit include flags: 5
    // admits areas 0 and 2, and -1 becomes 0xFFFF, all sixteen.
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xFFFFu));
    filter.setExcludeFlags(0);
    return filter;
}

// Detour reports success with a zero reference when no polygon is in reach, so both cases count as
// a miss. On a miss the nearest point is left unchanged.
bool NavMeshData::Snap(const Vector3& point, const dtQueryFilter& filter, dtPolyRef& ref,
                       Vector3& nearest) const {
    const NavFloat3 p = ToDt(point);
    NavFloat3 out{};
    ref = 0;
    if (dtStatusFailed(
            query_->findNearestPoly(p.data(), kSnapExtents.data(), &filter, &ref, out.data())) ||
        ref == 0) {
        ref = 0;
        return false;
    }
    nearest = FromDt(out.data());
    return true;
}

// Height has its own tolerance, so an end right below the target on another floor does not pass as
// arrived.
bool NavMeshData::ReachesTarget(const Vector3& end, const Vector3& target) {
    return Distance2D(end, target) <= NavMesh::CompleteHorizontalTolerance &&
           std::fabs(end.y - target.y) <= NavMesh::CompleteVerticalTolerance;
}

// Finds the corridor of polygons and returns its length, 0 for none. The end point is also an
// output: it moves when the corridor stops short of the end polygon.
int NavMeshData::FindPolys(dtPolyRef startRef, dtPolyRef endRef, const float* start, float* end,
                           const dtQueryFilter& filter, std::span<dtPolyRef> polys,
                           NavMeshPathDetail& detail) const {
    detail = NavMeshPathDetail::None;
    int count = 0;
    const dtStatus status = query_->findPath(startRef, endRef, start, end, &filter, polys.data(),
                                             &count, static_cast<int>(polys.size()));
    if (dtStatusFailed(status) || count == 0) {
        return 0;
    }
    // Detour sets these bits on successful results too: the corridor is usable but may not lead
    // all the way.
    if (dtStatusDetail(status, DT_PARTIAL_RESULT)) {
        detail |= NavMeshPathDetail::PartialResult;
    }
    if (dtStatusDetail(status, DT_OUT_OF_NODES)) {
        detail |= NavMeshPathDetail::OutOfNodes;
    }
    if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
        detail |= NavMeshPathDetail::BufferTooSmall;
    }
    const dtPolyRef last = polys[static_cast<std::size_t>(count - 1)];
    // The corridor ends early, so the end is pulled to the closest point of its last polygon;
    // otherwise the straight path would aim at a place outside the corridor.
    if (last != endRef) {
        NavFloat3 closest{};
        if (dtStatusSucceed(query_->closestPointOnPoly(last, end, closest.data(), nullptr))) {
            dtVcopy(end, closest.data());
        }
    }
    return count;
}

dtStatus NavMeshData::StraightPath(const float* start, const float* end,
                                   std::span<const dtPolyRef> polys,
                                   std::vector<Vector3>& corners) const {
    std::array<float, kMaxCorners * 3> straight{};
    int count = 0;
    const dtStatus status =
        query_->findStraightPath(start, end, polys.data(), static_cast<int>(polys.size()),
                                 straight.data(), nullptr, nullptr, &count, kMaxCorners, 0);
    // Cleared before the status check, so a failed call leaves no old corners.
    corners.clear();
    if (dtStatusFailed(status)) {
        return status;
    }
    corners.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        corners.push_back(FromDt(&straight[static_cast<std::size_t>(i) * 3]));
    }
    return status;
}

// False means that an end is off the mesh or no route was found, and the path then has no corners.
// A route that stops short returns true with partial status.
bool NavMeshData::CalculatePath(const Vector3& source, const Vector3& target, int areaMask,
                                NavMeshPath& path) const {
    path.ClearCorners();
    const dtQueryFilter filter = Filter(areaMask);
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    Vector3 start;
    Vector3 end;
    if (!Snap(source, filter, startRef, start) || !Snap(target, filter, endRef, end)) {
        return false;
    }
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    const NavFloat3 s = ToDt(start);
    NavFloat3 e = ToDt(end);
    NavMeshPathDetail detail = NavMeshPathDetail::None;
    const int count = FindPolys(startRef, endRef, s.data(), e.data(), filter, polys, detail);
    if (count == 0) {
        return false;
    }
    std::vector<Vector3> points;
    // Only the filled part of the buffer is passed, and the end is the one FindPolys may have
    // moved.
    const dtStatus straightStatus = StraightPath(
        s.data(), e.data(), std::span(polys).first(static_cast<std::size_t>(count)), points);
    if (dtStatusFailed(straightStatus) || points.empty()) {
        return false;
    }
    if (dtStatusDetail(straightStatus, DT_BUFFER_TOO_SMALL)) {
        detail |= NavMeshPathDetail::BufferTooSmall;
    }
    // The last corner is measured against the target as asked for, not its snapped position, so a
    // target well off the mesh gives a partial path even when its nearest polygon was reached.
    const bool complete = detail == NavMeshPathDetail::None &&
                          polys[static_cast<std::size_t>(count - 1)] == endRef &&
                          ReachesTarget(points.back(), target);
    // A search that reached the target's polygon but ends out of the tolerance is partial
    // all the same (Assign gives it PartialResult).
    path.Assign(complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial,
                std::move(points), detail);
    return true;
}

bool NavMeshData::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance,
                                 int areaMask) const {
    hit = NavMeshHit{};
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // distances.
    if (!(maxDistance > 0) || !std::isfinite(maxDistance)) {
        return false;
    }
    const dtQueryFilter filter = Filter(areaMask);
    const NavFloat3 p = ToDt(source);
    const NavFloat3 extents = {maxDistance, maxDistance, maxDistance};
    NavFloat3 out{};
    dtPolyRef ref = 0;
    if (dtStatusFailed(
            query_->findNearestPoly(p.data(), extents.data(), &filter, &ref, out.data())) ||
        ref == 0) {
        return false;
    }
    const Vector3 nearest = FromDt(out.data());
    const float distance = Vector3::Distance(source, nearest);
    // The search covers a box but the limit is a radius. With a maximum of 4, a point 3 m away in
    // both x and z is inside the box yet 4.24 m off, so it is refused.
    if (distance > maxDistance) {
        return false;
    }
    unsigned char area = 0;
    (void)navMesh_->getPolyArea(ref, &area);
    hit.position = nearest;
    // Straight up whatever the slope of the surface.
    hit.normal = Vector3::Up();
    hit.distance = distance;
    // The area as a mask bit: area 3 gives 8.
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

// Returns true when something stops the ray and false when it reaches the target over the mesh.
bool NavMeshData::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit,
                          int areaMask) const {
    hit = NavMeshHit{};
    const dtQueryFilter filter = Filter(areaMask);
    dtPolyRef startRef = 0;
    Vector3 start;
    // A source off the mesh counts as blocked on the spot.
    if (!Snap(source, filter, startRef, start)) {
        hit.position = source;
        hit.hit = true;
        return true;
    }
    const NavFloat3 s = ToDt(start);
    const NavFloat3 e = ToDt(target);
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int count = 0;
    float t = 0;
    NavFloat3 normal{};
    if (dtStatusFailed(query_->raycast(startRef, s.data(), e.data(), &filter, &t, normal.data(),
                                       polys.data(), &count, kMaxPathPolys)) ||
        count == 0) {
        hit.position = start;
        hit.hit = true;
        return true;
    }
    // Detour gives the fraction of the way to the wall, or a huge value when nothing is hit. A ray
    // from x = 0 to x = 10 with t = 0.3 stops at x = 3.
    const bool stopped = t <= 1.0f;
    Vector3 point = stopped ? Vector3::LerpUnclamped(start, target, t) : target;
    // The ray runs in the horizontal plane; take the height of the surface where it ended.
    NavFloat3 onMesh{};
    const NavFloat3 p = ToDt(point);
    // The last polygon visited is the one under the end of the ray; if the lookup fails, the
    // height on the straight line stays.
    if (dtStatusSucceed(query_->closestPointOnPoly(polys[static_cast<std::size_t>(count - 1)],
                                                   p.data(), onMesh.data(), nullptr))) {
        point.y = onMesh[1];
    }
    unsigned char area = 0;
    (void)navMesh_->getPolyArea(polys[static_cast<std::size_t>(count - 1)], &area);
    hit.position = point;
    hit.normal = stopped ? FromDt(normal.data()) : Vector3::Zero();
    // Measured in the horizontal plane from the snapped start, which can differ from the source.
    hit.distance = Distance2D(start, point);
    hit.mask = 1 << area;
    hit.hit = stopped;
    return stopped;
}

// ---- carving ----

NavObstacleAdd NavMeshData::AddBoxObstacle(const Vector3& center, const Vector3& halfExtents,
                                           float yawRadians, std::uint32_t& ref) {
    // The mesh describes where the agent's centre may go, so the box grows sideways by the agent's
    // radius. It also reaches down by the climb while its top stays put, which catches a floor
    // just below it: centre 1, half height 1 and climb 0.4 become 0.8 and 1.2, from -0.4 to 2.
    const NavFloat3 c = {center.x, center.y - agentMaxClimb_ * 0.5f, center.z};
    const NavFloat3 h = {std::fabs(halfExtents.x) + agentRadius_,
                         std::fabs(halfExtents.y) + agentMaxClimb_ * 0.5f,
                         std::fabs(halfExtents.z) + agentRadius_};
    dtObstacleRef out = 0;
    const dtStatus status = tileCache_->addBoxObstacle(c.data(), h.data(), yawRadians, &out);
    if (dtStatusSucceed(status)) {
        ref = out;
        dirty_ = true;
        return NavObstacleAdd::Added;
    }
    // Too small a buffer means the cache's request queue is full, which an Update empties, so the
    // caller can try again. Otherwise no obstacle slot is left.
    return dtStatusDetail(status, DT_BUFFER_TOO_SMALL) ? NavObstacleAdd::Busy
                                                       : NavObstacleAdd::Full;
}

// False only when the request queue is full; the obstacle then stays and the call must be repeated
// after an Update. Other outcomes count as removed.
bool NavMeshData::RemoveObstacle(std::uint32_t ref) {
    const dtStatus status = tileCache_->removeObstacle(ref);
    if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
        return false;
    }
    dirty_ = true;
    return true;
}

// Spreads carving over several calls by rebuilding at most the given number of tiles each time. A
// clean mesh costs nothing.
void NavMeshData::Update(int maxTiles) {
    if (!dirty_) {
        return;
    }
    // Goes up on each call that finds the mesh dirty, before any tile is rebuilt.
    ++version_;
    for (int i = 0; i < maxTiles; ++i) {
        bool upToDate = false;
        const dtStatus status = tileCache_->update(0, navMesh_.get(), &upToDate);
        // Warns once per mesh, since a failing tile could otherwise log on every call.
        if (dtStatusFailed(status) && !warnedBuild_) {
            warnedBuild_ = true;
            Debug::LogWarningFormat("Navigation mesh of '{0}': rebuilding a carved tile failed",
                                    owner_);
        }
        if (upToDate) {
            // Cleared only when the cache reports no work left; if the budget runs out first, the
            // flag stays set and the next call carries on.
            dirty_ = false;
            return;
        }
    }
}

// Finishes all pending carving before it returns, for callers that cannot wait for later updates.
// The version rises with each step.
void NavMeshData::Flush() {
    // Each call rebuilds one tile; the bound only guards against a cache that never settles.
    for (int i = 0; dirty_ && i < 1 << 16; ++i) {
        Update(1);
    }
}

}  // namespace engine
