/*
 * Keeps a path's status, detail and corners consistent with each other and measures the length
 * along the corners.
 */
#include "engine/navigation/NavMeshPath.h"

#include <utility>

namespace engine {

float NavMeshPath::Length() const {
    float length = 0;
    for (std::size_t i = 1; i < corners_.size(); ++i) {
        length += Vector3::Distance(corners_[i - 1], corners_[i]);
    }
    return length;
}

void NavMeshPath::ClearCorners() {
    status_ = NavMeshPathStatus::PathInvalid;
    detail_ = NavMeshPathDetail::None;
    corners_.clear();
}

void NavMeshPath::Assign(NavMeshPathStatus status, std::vector<Vector3> corners,
                         NavMeshPathDetail detail) {
    status_ = status;
    // Callers may pass any pair: complete with OutOfNodes is stored as None, while partial with
    // None becomes PartialResult, so a partial path has a reason.
    if (status != NavMeshPathStatus::PathPartial) {
        detail = NavMeshPathDetail::None;
    } else if (detail == NavMeshPathDetail::None) {
        detail = NavMeshPathDetail::PartialResult;
    }
    detail_ = detail;
    corners_ = std::move(corners);
}

}  // namespace engine
