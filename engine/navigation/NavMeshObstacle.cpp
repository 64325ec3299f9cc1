/*
 * Turns an obstacle's local box and its transform into the upright world-space box that navigation
 * works with, and hands the obstacle to its world's navigation service whenever it is enabled.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavigationService.h"

namespace engine {

const bool NavMeshObstacle::described_ = [] {
    RegisterType<NavMeshObstacle>("engine.NavMeshObstacle")
        .Base<Behaviour>()
        .Field("Carving", &NavMeshObstacle::carving_)
        .Field("Center", &NavMeshObstacle::center_)
        .Field("Size", &NavMeshObstacle::size_)
        .Field("CarvingMoveThreshold", &NavMeshObstacle::moveThreshold_);
    return true;
}();

NavObstacleShape NavMeshObstacle::WorldShape() const {
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    const Vector3 forward = t.Forward();
    NavObstacleShape shape;
    shape.center = t.TransformPoint(center_);
    // The magnitudes keep half extents at or above zero under mirrored scales: size 2 with scale
    // -3 gives 3.
    shape.halfExtents = Vector3(std::fabs(size_.x * scale.x), std::fabs(size_.y * scale.y),
                                std::fabs(size_.z * scale.z)) *
                        0.5f;
    // Leaving out forward.y drops the tilt: forward (1, 0, 0) gives a quarter turn, (0, 0, 1)
    // gives zero.
    shape.yawRadians = std::atan2(forward.x, forward.z);
    return shape;
}

void NavMeshObstacle::OnEnable() {
    NavigationService::Of(GetGameObject().GetWorld()).AddObstacle(*this);
}

}  // namespace engine
