#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/math/Vector3.h"

namespace engine {

// A box in world space turned about the vertical axis.
struct NavObstacleShape {
    Vector3 center;
    Vector3 halfExtents;  // metres, >= 0
    float yawRadians = 0;
};

// A box that keeps agents out. While active, enabled and carving it cuts its footprint (widened
// by the mesh's agent radius) out of the current navigation mesh, so paths go around it; the
// cut reaches the mesh over the next frames (NavMesh::UpdatePending tells when it has not yet).
// A carving obstacle that moves farther than CarvingMoveThreshold, turns (more than a degree),
// or changes size is cut again where it now is. While enabled but not carving, paths ignore it
// but agents keep their bodies out of it: they steer around it and are pushed out of it (a
// closed door that is not locked stops the agents whose path goes through it).
//
// The box is `Size` (metres, local) around `Center` (local), scaled by the transform and
// turned by its yaw only (tilts are ignored).
class NavMeshObstacle final : public Behaviour {
public:
    [[nodiscard]] bool Carving() const { return carving_; }
    void SetCarving(bool carving) { carving_ = carving; }
    [[nodiscard]] Vector3 Center() const { return center_; }
    void SetCenter(const Vector3& center) { center_ = center; }
    [[nodiscard]] Vector3 Size() const { return size_; }
    // Negative components count as their magnitude.
    void SetSize(const Vector3& size) { size_ = size; }
    [[nodiscard]] float CarvingMoveThreshold() const { return moveThreshold_; }
    void SetCarvingMoveThreshold(float metres) { moveThreshold_ = metres < 0 ? 0 : metres; }

    [[nodiscard]] NavObstacleShape WorldShape() const;

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    void OnEnable() override;

private:
    bool carving_ = false;
    Vector3 center_ = Vector3::Zero();
    Vector3 size_ = Vector3::One();
    float moveThreshold_ = 0.1f;
    static const bool described_;
};

}  // namespace engine
