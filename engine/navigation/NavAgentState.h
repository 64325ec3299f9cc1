#pragma once

#include <DetourLocalBoundary.h>
#include <DetourPathCorridor.h>

#include <array>
#include <cstdint>

#include "engine/core/math/Vector3.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

// What a NavMeshAgent knows about its place on the mesh and its way; kept by the agent,
// worked on by NavAgentSteering. Polygon references in it belong to the mesh `meshId` as it
// was at `meshVersion`; the steering checks them again when either changes.
struct NavAgentState {
    static constexpr int kMaxPath = 1024;  // polygons in the corridor
    static constexpr int kMaxNeighbours = 6;

    NavAgentState() { corridor.init(kMaxPath); }
    NavAgentState(const NavAgentState&) = delete;
    NavAgentState& operator=(const NavAgentState&) = delete;

    dtPathCorridor corridor;   // the polygons from the agent to its target
    dtLocalBoundary boundary;  // mesh edges near the agent
    int meshId = 0;            // 0: not on a mesh
    int meshVersion = 0;

    Vector3 position;  // on the mesh
    Vector3 velocity;
    Vector3 desiredVelocity;
    Vector3 plannedVelocity;  // after avoidance, before the acceleration limit
    // A written velocity drives the agent (`steered`) until another is written, a
    // destination is set, or the agent is warped or leaves the mesh; `velocityWritten` tells
    // that one was written since the last step.
    Vector3 writtenVelocity;
    bool steered = false;
    bool velocityWritten = false;
    // Where the agent's transform was left; a different value means someone moved it.
    Vector3 transformPosition;

    Vector3 destination;  // as asked for
    bool hasPath = false;
    bool pathPending = false;
    std::uint64_t requestOrder = 0;  // while pending: its place in the queue (lower first)
    NavMeshPathStatus pathStatus = NavMeshPathStatus::PathInvalid;
    NavMeshPathDetail pathDetail = NavMeshPathDetail::None;  // why the search stopped short

    // Per step: the neighbours this agent gives way to (indices into the step's agents),
    // and the push it gets from overlaps.
    std::array<int, kMaxNeighbours> neighbours{};
    int neighbourCount = 0;
    Vector3 candidate;  // where it would be at the end of the step
    Vector3 push;
    // How far this step may carry it along its path before it passes the end (infinite when
    // the end is not in sight).
    float stepLimit = 0;

    // The corners from the position to the end of the path, made on demand.
    NavMeshPath path;
    bool pathDirty = true;
    bool warnedOffMesh = false;
};

}  // namespace engine
