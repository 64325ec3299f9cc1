#pragma once

#include <DetourNavMesh.h>
#include <DetourObstacleAvoidance.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math/Vector3.h"
#include "engine/navigation/NeighbourGrid.h"

namespace engine {

class NavMeshAgent;
class NavMeshData;
struct NavAgentState;
struct NavObstacleShape;

// Moves the agents of one mesh, a step at a time, with Detour's corridor, local boundary and
// velocity-obstacle sampling. Unlike Detour's crowd, each agent only looks at the neighbours it
// gives way to (equal or higher importance: lower or equal avoidance priority). Two equals
// both avoid, and share an overlap half and half; a more important agent does not see a less
// important one at all, so the less important one does all the avoiding and takes all of an
// overlap. Boxes of obstacles that do not carve are walls for the avoidance and are kept out
// of: an agent inside one (widened by its radius) is pushed out by the nearest side. Path
// searches run at most kPathRequestsPerStep per step, oldest request first; the
// others stay pending.
class NavAgentSteering {
public:
    static constexpr int kPathRequestsPerStep = 32;

    NavAgentSteering();
    ~NavAgentSteering();
    NavAgentSteering(const NavAgentSteering&) = delete;
    NavAgentSteering& operator=(const NavAgentSteering&) = delete;

    // One step of `dt` seconds (0: paths are computed, nothing moves) for the agents, which
    // must be active and enabled, in a fixed order (it decides ties).
    void Step(NavMeshData& mesh, std::span<NavMeshAgent* const> agents,
              std::span<const NavObstacleShape> blockers, float dt);

private:
    struct AvoidanceDeleter {
        void operator()(dtObstacleAvoidanceQuery* p) const { dtFreeObstacleAvoidanceQuery(p); }
    };

    bool Prepare(NavMeshAgent& agent, NavMeshData& mesh);
    void ProcessRequests(NavMeshData& mesh);
    void BuildGrid();
    void FindNeighbours(int index);
    static void UpdateBoundary(NavMeshAgent& agent, NavMeshData& mesh);
    void Desire(NavMeshAgent& agent, NavMeshData& mesh);
    // Shortcuts the start of the agent's corridor where the mesh lets it see farther along;
    // true when that changed the corridor.
    bool Shortcut(NavMeshAgent& agent, NavMeshData& mesh, const float* next);
    void Avoid(int index, std::span<const NavObstacleShape> blockers);
    static void Integrate(NavMeshAgent& agent, float dt);
    void ResolveOverlaps();
    static void KeepOut(NavMeshAgent& agent, std::span<const NavObstacleShape> blockers);
    static void Commit(NavMeshAgent& agent, NavMeshData& mesh, float dt);

    NeighbourGrid grid_;
    std::unique_ptr<dtObstacleAvoidanceQuery, AvoidanceDeleter> avoidance_;
    dtObstacleAvoidanceParams params_{};
    std::vector<NavMeshAgent*> active_;
    std::vector<dtPolyRef> corridorBefore_;  // scratch of Shortcut
};

}  // namespace engine
