#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math/Vector3.h"

namespace engine {

// How far a path got.
enum class NavMeshPathStatus {
    // The path ends at the target (within the snapping tolerance stated on NavMesh).
    PathComplete,
    // The target cannot be reached; the path ends at the reachable point nearest to it.
    PathPartial,
    // No path: the start or the target is not near the mesh, or there is no mesh.
    PathInvalid,
};

// Why a path is partial, as the search's status tells it (bits; several may be set). A
// partial path has at least one; a complete or invalid path has none.
enum class NavMeshPathDetail : std::uint8_t {
    None = 0,
    // The path does not end at the target: the search stopped at the reachable point nearest to
    // it (the target cannot be reached, or OutOfNodes cut the search short).
    PartialResult = 1 << 0,
    // The search ran out of nodes (the budget of polygons it may visit) before it reached the
    // target's polygon; the target may be reachable all the same. Comes with PartialResult.
    OutOfNodes = 1 << 1,
    // The way has more polygons or corners than a path holds (NavMeshPath::MaxCorners
    // corners); the path stops at the last one that fits, short of the target.
    BufferTooSmall = 1 << 2,
};

[[nodiscard]] constexpr NavMeshPathDetail operator|(NavMeshPathDetail a, NavMeshPathDetail b) {
    return static_cast<NavMeshPathDetail>(static_cast<std::uint8_t>(a) |
                                          static_cast<std::uint8_t>(b));
}
constexpr NavMeshPathDetail& operator|=(NavMeshPathDetail& a, NavMeshPathDetail b) {
    return a = a | b;
}

// A path over the navigation mesh: its corners from the start to the end, in world space
// (metres), and how far it got. Filled by NavMesh::CalculatePath and NavMeshAgent::Path; a
// default path is invalid and has no corners.
class NavMeshPath {
public:
    // The most corners a path holds.
    static constexpr int MaxCorners = 256;

    [[nodiscard]] NavMeshPathStatus Status() const { return status_; }
    // Why the path is partial (None unless Status() is PathPartial).
    [[nodiscard]] NavMeshPathDetail Detail() const { return detail_; }
    // Whether Detail() holds every bit of `bits`.
    [[nodiscard]] bool HasDetail(NavMeshPathDetail bits) const {
        return (static_cast<std::uint8_t>(detail_) & static_cast<std::uint8_t>(bits)) ==
                   static_cast<std::uint8_t>(bits) &&
               bits != NavMeshPathDetail::None;
    }
    // The start first, then each turn, then the end.
    [[nodiscard]] const std::vector<Vector3>& Corners() const { return corners_; }
    // The walking distance: the sum of the distances between consecutive corners (0 with fewer
    // than two corners).
    [[nodiscard]] float Length() const;
    // Invalid, without corners.
    void ClearCorners();
    // For the navigation layer. A partial status without detail gets PartialResult; other
    // statuses keep none.
    void Assign(NavMeshPathStatus status, std::vector<Vector3> corners,
                NavMeshPathDetail detail = NavMeshPathDetail::None);

private:
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    NavMeshPathDetail detail_ = NavMeshPathDetail::None;
    std::vector<Vector3> corners_;
};

}  // namespace engine
