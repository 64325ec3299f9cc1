#pragma once

#include "engine/core/math/Vector3.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

// Queries on the navigation mesh of the current world: the mesh of its active scene when that
// scene has one, else the mesh built first among the loaded scenes. Without a world or a mesh
// every query fails as stated. Positions are world space, metres.
//
// Snapping: the ends of a path, the start of a ray, an agent's position and an agent's
// destination are moved to the nearest mesh point inside a box of SnapHorizontal (2 m) either
// side horizontally and SnapVertical (2 m) above and below; a point with no mesh in that box
// cannot be used.
//
// A path is complete when the search reached the polygon nearest to the target and the path's
// last corner lies within CompleteHorizontalTolerance (0.1 m) of the target horizontally and
// CompleteVerticalTolerance (0.5 m) vertically; otherwise it is partial and ends at the
// reachable mesh point nearest to the target. A target standing a little off the mesh (inside
// the margin kept clear of walls) therefore gives a partial path whose last corner is a short
// distance from it.
//
// `areaMask`: bit n admits polygons of area n (NavMeshAreas); AllAreas admits all.
class NavMesh {
public:
    NavMesh() = delete;

    static constexpr int AllAreas = -1;
    static constexpr float SnapHorizontal = 2.0f;
    static constexpr float SnapVertical = 2.0f;
    static constexpr float CompleteHorizontalTolerance = 0.1f;
    static constexpr float CompleteVerticalTolerance = 0.5f;

    // A path from `source` to `target`. True when a path was found (complete or partial);
    // false with an invalid path and no corners when either end cannot be snapped. A partial
    // path's Detail() tells why it stops short: the target cannot be reached, the search ran
    // out of nodes (NavMeshData::SetSearchNodes), or the way has more than
    // NavMeshPath::MaxCorners corners (go on from the last corner for the rest).
    [[nodiscard]] static bool CalculatePath(const Vector3& source, const Vector3& target,
                                            int areaMask, NavMeshPath& path);
    // The mesh point nearest to `source` no farther than `maxDistance` (> 0). False, with
    // hit.hit false, when there is none.
    [[nodiscard]] static bool SamplePosition(const Vector3& source, NavMeshHit& hit,
                                             float maxDistance, int areaMask);
    // Walks a straight line over the mesh from `source` towards `target` (in the horizontal
    // plane, following the surface). True when an edge of the admitted mesh stops it before
    // the target: hit.position is where it stopped. False when it reaches the target. A start
    // that cannot be snapped counts as stopped at once (true, hit.position = source).
    [[nodiscard]] static bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit,
                                      int areaMask);
    // Carving obstacles changed and the mesh has not caught up yet.
    [[nodiscard]] static bool UpdatePending();
    // The current world has a navigation mesh.
    [[nodiscard]] static bool Exists();
};

}  // namespace engine
