#pragma once

#include "engine/core/math/Vector3.h"

namespace engine {

class NavMeshAgent;
class NavMeshData;
struct NavAgentState;

// An agent's place on the mesh and its path: placing it, asking for and searching its path,
// and the corners it reports. Used by NavMeshAgent's operations, the per-frame steering and the
// navigation service; main thread only.
class NavAgentPaths {
public:
    NavAgentPaths() = delete;

    // Places the agent on `mesh` at its transform's position unless it already stands on it.
    // An agent with no mesh near it gets one warning naming it (until it is placed again).
    static bool EnsureOnMesh(NavMeshAgent& agent, NavMeshData& mesh);
    // Snaps `position` and puts the agent there; with `keepDestination` a path it had or
    // wanted is asked for again from there, else its path is cleared. False, changing
    // nothing, when `position` has no mesh near it.
    static bool Place(NavMeshAgent& agent, NavMeshData& mesh, const Vector3& position,
                      bool keepDestination);
    // Asks for a path to `target`; false when the agent is off the mesh or `target` has no
    // mesh near it.
    static bool RequestPath(NavMeshAgent& agent, NavMeshData& mesh, const Vector3& target);
    // Searches the path asked for, from where the agent stands now.
    static void ComputePath(NavMeshAgent& agent, NavMeshData& mesh);
    // After tiles were rebuilt: stands the agent on what is there now, and asks again for a
    // path that a rebuild may have blocked or opened.
    static void Revalidate(NavMeshAgent& agent, NavMeshData& mesh);
    static void ClearPath(NavAgentState& state);
    // Leaves the mesh: no path, no velocity.
    static void Detach(NavAgentState& state);
    static void MoveBy(NavMeshAgent& agent, NavMeshData& mesh, const Vector3& offset);
    // Brings the agent's cached corners up to date.
    static void RefreshPath(NavAgentState& state, NavMeshData& mesh);
    // Moves the agent towards `target` along the mesh, sliding along its edges; the transform
    // follows, and where it was left is noted.
    static void MoveTowards(NavMeshAgent& agent, NavMeshData& mesh, const Vector3& target);
};

}  // namespace engine
