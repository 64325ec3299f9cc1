#pragma once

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

// A path over the navigation mesh: its corners from the start to the end, in world space
// (metres), and how far it got. Filled by NavMesh::CalculatePath and NavMeshAgent::Path; a
// default path is invalid and has no corners.
class NavMeshPath {
public:
    [[nodiscard]] NavMeshPathStatus Status() const { return status_; }
    // The start first, then each turn, then the end.
    [[nodiscard]] const std::vector<Vector3>& Corners() const { return corners_; }
    // The walking distance: the sum of the distances between consecutive corners (0 with fewer
    // than two corners).
    [[nodiscard]] float Length() const;
    // Invalid, without corners.
    void ClearCorners();
    // For the navigation layer.
    void Assign(NavMeshPathStatus status, std::vector<Vector3> corners);

private:
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> corners_;
};

}  // namespace engine
