#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/math/Vector3.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

struct NavAgentState;

// A character that walks on the navigation mesh of the current world. While active and
// enabled it stands on the mesh: enabling it (and every new mesh) snaps it to the mesh point
// nearest to its transform's position (see NavMesh for the snapping box); an agent with no mesh
// near it is off the mesh, with one warning, and does nothing until it is enabled again or a
// mesh appears. Disabling it clears its path and velocity, so that whoever moves the transform
// while it is off (a restore, a teleport) has it start from there when it is enabled again.
// Moving its transform while it is enabled places it there as a warp does, keeping its
// destination.
//
// Each frame, after Update and the routines (the navigation service's Animate step), every
// agent is moved: its path is computed if one was asked for, its desired velocity points along
// the path at Speed (slowing to stop at the destination with AutoBraking), local avoidance
// bends it around neighbours and walls, its velocity moves towards that by at most
// Acceleration x frame time, and it moves by velocity x frame time, constrained to the mesh. It
// is never carried past the end of its path: it stops on the destination (or StoppingDistance
// short of it), or at the end of a partial path. Its transform takes the new position and,
// with UpdateRotation, turns towards the velocity at AngularSpeed. At most
// NavAgentSteering::kPathRequestsPerStep paths are searched per frame, oldest request first;
// the others stay pending. A path whose tiles are rebuilt (a door carved or lifted), and every
// partial path, is searched again after the rebuild.
//
// Avoidance priority: lower is more important. An agent gives way to neighbours of equal or
// higher importance (equal ones share the avoiding, a more important one leaves it all to this
// agent) and ignores less important ones, which give way to it. Any int is allowed and
// compared as it is; there is no upper bound.
//
// Units: metres, seconds, degrees.
class NavMeshAgent final : public Behaviour {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    // ---- settings ----
    [[nodiscard]] float Speed() const { return speed_; }                // top speed on a path, m/s
    void SetSpeed(float metresPerSecond);                               // negative: 0
    [[nodiscard]] float Acceleration() const { return acceleration_; }  // m/s^2
    void SetAcceleration(float metresPerSecondSquared);                 // negative: 0
    [[nodiscard]] float AngularSpeed() const { return angularSpeed_; }  // degrees/s
    void SetAngularSpeed(float degreesPerSecond);
    // Distance from the destination at which the agent stops.
    [[nodiscard]] float StoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float metres);
    [[nodiscard]] bool AutoBraking() const { return autoBraking_; }
    void SetAutoBraking(bool brake) { autoBraking_ = brake; }
    // The agent's body for avoidance (the mesh keeps the build's radius from walls).
    [[nodiscard]] float Radius() const { return radius_; }
    void SetRadius(float metres);
    [[nodiscard]] float Height() const { return height_; }
    void SetHeight(float metres);
    // Whether the agent turns its transform; off when the owner turns it.
    [[nodiscard]] bool UpdateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool update) { updateRotation_ = update; }
    [[nodiscard]] int AvoidancePriority() const { return avoidancePriority_; }
    void SetAvoidancePriority(int priority) { avoidancePriority_ = priority; }
    // Areas the agent may walk (NavMesh::AllAreas by default).
    [[nodiscard]] int AreaMask() const { return areaMask_; }
    void SetAreaMask(int mask);

    // ---- the way ----
    // Asks for a path to `target`, computed in this frame's navigation step (PathPending until
    // then; the current path, if any, is followed meanwhile) and ends steering by a written
    // velocity. A target that cannot be reached gives a partial path to the reachable point
    // nearest to it. Requests are served oldest first, at most
    // NavAgentSteering::kPathRequestsPerStep per frame; asking again while pending keeps the
    // request's place, so every request is served within a few frames. False, changing
    // nothing, when the agent is not enabled or not on the mesh, or no mesh lies within the
    // snapping box around the target.
    bool SetDestination(const Vector3& target);
    // The destination last asked for (the agent's position when there is none).
    [[nodiscard]] Vector3 Destination() const;
    // Forgets the path and any pending request; the agent slows to a stop.
    void ResetPath();
    // A stopped agent keeps its path but does not follow it (its velocity eases to zero);
    // written velocities still move it.
    [[nodiscard]] bool IsStopped() const { return stopped_; }
    void SetIsStopped(bool stopped) { stopped_ = stopped; }
    [[nodiscard]] bool PathPending() const;
    // Stays true after arrival until ResetPath, a new destination that fails, or disabling.
    [[nodiscard]] bool HasPath() const;
    // How far the search of the path got (Path().Detail() tells why it stopped short). The
    // corners of Path() may stop sooner: a way longer than NavMeshPath::MaxCorners corners
    // gives a partial Path() with BufferTooSmall while this stays complete, as the agent
    // follows the whole way.
    [[nodiscard]] NavMeshPathStatus PathStatus() const;
    // Along the path from the agent to its end: 0 without a path, infinity while pending.
    [[nodiscard]] float RemainingDistance() const;
    // The corners from the agent's position to the end of its path (empty without a path).
    [[nodiscard]] const NavMeshPath& Path() const;

    // ---- motion ----
    // The velocity of the last step, or the one written since.
    [[nodiscard]] Vector3 Velocity() const;
    // Steers the agent directly: from the next step on it moves at `velocity` (its horizontal
    // part, held to Speed() of each step), sliding along the mesh's edges, without avoidance
    // or the acceleration limit, whether or not it is stopped; a path it has is kept but not
    // followed. The velocity is kept until another is written (zero stands it still),
    // SetDestination succeeds, or the agent is warped, disabled or leaves the mesh. A
    // velocity, offset, destination or warp position that is not finite (NaN, infinity) is
    // ignored here and in Move, SetDestination (false) and Warp (false), with a warning.
    void SetVelocity(const Vector3& velocity);
    // Along the path at the speed the agent wants, before avoidance (a steered agent: the
    // written velocity held to Speed()).
    [[nodiscard]] Vector3 DesiredVelocity() const;
    // Moves the agent by `offset` at once, sliding along the mesh's edges; the transform
    // follows. Nothing when not on the mesh.
    void Move(const Vector3& offset);
    // Places the agent at the mesh point nearest to `position` and clears its path and its
    // written velocity. False, changing nothing, when no mesh lies within the snapping box or
    // the agent is not enabled.
    bool Warp(const Vector3& position);
    [[nodiscard]] bool IsOnNavMesh() const;

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavAgentPaths;
    friend class NavAgentSteering;
    friend class NavigationService;

    std::unique_ptr<NavAgentState> state_;
    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int avoidancePriority_ = 50;
    int areaMask_ = NavMesh::AllAreas;
    bool autoBraking_ = true;
    bool updateRotation_ = true;
    bool stopped_ = false;
    static const bool described_;
};

}  // namespace engine
