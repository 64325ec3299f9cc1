/*
 * Keeps an agent's Detour corridor, its transform and its path request in step with one navigation
 * mesh. The methods share the agent's NavAgentState: a destination marks a request as pending, the
 * steering takes pending ones by requestOrder and calls ComputePath, and the polygons found become
 * the corridor. The agent must stand on the given mesh before its corridor is moved or searched,
 * so RequestPath and MoveBy start with EnsureOnMesh. Changes made here to position or corridor set
 * pathDirty, and RefreshPath later rebuilds the corners from the corridor.
 */
#include "engine/navigation/NavAgentPaths.h"

#include <DetourCommon.h>

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavAgentState.h"
#include "engine/navigation/NavDetour.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"

namespace engine {

namespace {

std::uint64_t g_requestOrder = 0;

// One search at a time runs on the main thread; they share this buffer.
std::vector<dtPolyRef>& PathBuffer() {
    // As long as the corridor's own capacity, so a result that fills the buffer still fits
    // setCorridor.
    static std::vector<dtPolyRef> buffer(NavAgentState::kMaxPath);
    return buffer;
}

void WriteTransform(NavMeshAgent& agent, NavAgentState& st, const Vector3& position) {
    Transform& t = agent.GetTransform();
    t.SetPosition(position);
    // Read back rather than copied from the argument: the steering compares this with Position()
    // and takes a larger difference for a move by someone else.
    st.transformPosition = t.Position();
}

// Asks for a search of the agent's path, after every request made so far (requests are
// served oldest first). A request made again while waiting keeps its place: an agent that
// asks every frame (following a moving target) would otherwise go to the back each time and,
// with more such agents than searches per step, never be served.
void QueueRequest(NavAgentState& st) {
    // With A and B queued as 1 and 2, A asking again stays 1; once A has been searched, its next
    // request gets 3.
    if (!st.pathPending) {
        st.requestOrder = ++g_requestOrder;
    }
    st.pathPending = true;
}

}  // namespace

// The agent must already stand on this mesh, because the move starts from the corridor's first
// polygon.
void NavAgentPaths::MoveTowards(NavMeshAgent& agent, NavMeshData& mesh, const Vector3& target) {
    NavAgentState& st = *agent.state_;
    const dtQueryFilter filter = NavMeshData::Filter(agent.areaMask_);
    const NavFloat3 p = ToDt(target);
    st.corridor.movePosition(p.data(), &mesh.Query(), &filter);
    // The corridor may stop short of the target at an edge, so the position comes from it, not
    // from the target.
    st.position = FromDt(st.corridor.getPos());
    st.pathDirty = true;
    WriteTransform(agent, st, st.position);
}

bool NavAgentPaths::EnsureOnMesh(NavMeshAgent& agent, NavMeshData& mesh) {
    NavAgentState& st = *agent.state_;
    // Only the mesh's identity is compared; a rebuild of the same mesh shows in its version, which
    // Revalidate handles.
    if (st.meshId == mesh.Id()) {
        return true;
    }
    if (Place(agent, mesh, agent.GetTransform().Position(), true)) {
        return true;
    }
    if (!st.warnedOffMesh) {
        st.warnedOffMesh = true;
        const Vector3 p = agent.GetTransform().Position();
        Debug::LogWarningFormat(
            "Navigation agent '{0}' at ({1}, {2}, {3}) is not near the navigation mesh of '{4}'",
            agent.Name(), p.x, p.y, p.z, mesh.Owner());
    }
    return false;
}

bool NavAgentPaths::Place(NavMeshAgent& agent, NavMeshData& mesh, const Vector3& position,
                          bool keepDestination) {
    NavAgentState& st = *agent.state_;
    const dtQueryFilter filter = NavMeshData::Filter(agent.areaMask_);
    dtPolyRef ref = 0;
    Vector3 nearest;
    if (!mesh.Snap(position, filter, ref, nearest)) {
        return false;
    }
    // Read before meshId and the path fields are overwritten below. A detached agent has meshId 0
    // and so resumes nothing.
    const bool wanted = st.meshId != 0 && (st.hasPath || st.pathPending);
    const NavFloat3 p = ToDt(nearest);
    // Leaves a corridor of one polygon ending where the agent stands, so a kept path leads nowhere
    // until ComputePath refills it.
    st.corridor.reset(ref, p.data());
    st.boundary.reset();
    st.position = nearest;
    st.meshId = mesh.Id();
    st.meshVersion = mesh.Version();
    st.warnedOffMesh = false;
    st.pathDirty = true;
    if (keepDestination && wanted) {
        QueueRequest(st);
    } else {
        // Needs the new position and corridor set above, since it takes the destination and the
        // first polygon from them.
        ClearPath(st);
    }
    WriteTransform(agent, st, nearest);
    return true;
}

bool NavAgentPaths::RequestPath(NavMeshAgent& agent, NavMeshData& mesh, const Vector3& target) {
    if (!EnsureOnMesh(agent, mesh)) {
        return false;
    }
    dtPolyRef ref = 0;
    Vector3 nearest;
    if (!mesh.Snap(target, NavMeshData::Filter(agent.areaMask_), ref, nearest)) {
        return false;
    }
    NavAgentState& st = *agent.state_;
    // Stored as asked for, not snapped: ComputePath snaps it again on the mesh of that moment and
    // judges completeness against it. An existing path stays in use until then.
    st.destination = target;
    QueueRequest(st);
    // The path takes over from a written velocity.
    st.steered = st.velocityWritten = false;
    return true;
}

// The agent stays on its mesh, with the corridor cut down to the polygon under it. Clearing
// pathPending also withdraws a request still waiting, as the steering collects only pending
// agents.
void NavAgentPaths::ClearPath(NavAgentState& st) {
    const NavFloat3 p = ToDt(st.position);
    st.corridor.reset(st.corridor.getFirstPoly(), p.data());
    st.hasPath = false;
    st.pathPending = false;
    st.pathStatus = NavMeshPathStatus::PathInvalid;
    st.pathDetail = NavMeshPathDetail::None;
    st.destination = st.position;
    st.pathDirty = true;
}

void NavAgentPaths::Detach(NavAgentState& st) {
    ClearPath(st);
    // ClearPath kept the polygon under the agent; this drops that reference too, as it means
    // nothing once the mesh is left.
    st.corridor.reset(0, ToDt(st.position).data());
    st.boundary.reset();
    st.meshId = 0;
    st.velocity = st.desiredVelocity = st.plannedVelocity = Vector3::Zero();
    st.steered = st.velocityWritten = false;
    st.warnedOffMesh = false;
}

void NavAgentPaths::MoveBy(NavMeshAgent& agent, NavMeshData& mesh, const Vector3& offset) {
    if (!EnsureOnMesh(agent, mesh)) {
        return;
    }
    MoveTowards(agent, mesh, agent.state_->position + offset);
}

void NavAgentPaths::RefreshPath(NavAgentState& st, NavMeshData& mesh) {
    if (!st.pathDirty) {
        return;
    }
    // Cleared before the early returns, so a failed or empty result is not worked out again until
    // the position or corridor changes.
    st.pathDirty = false;
    if (!st.hasPath || st.meshId != mesh.Id() || st.corridor.getPathCount() == 0) {
        st.path.ClearCorners();
        return;
    }
    const NavFloat3 start = ToDt(st.position);
    const std::span<const dtPolyRef> polys(st.corridor.getPath(),
                                           static_cast<std::size_t>(st.corridor.getPathCount()));
    std::vector<Vector3> corners;
    const dtStatus status =
        mesh.StraightPath(start.data(), st.corridor.getTarget(), polys, corners);
    if (dtStatusFailed(status)) {
        st.path.ClearCorners();
        return;
    }
    // Detour reports this as a detail of a successful status, so the corners gathered so far are
    // usable.
    if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
        // The corridor reaches on, but its corners stop at the cap.
        st.path.Assign(NavMeshPathStatus::PathPartial, std::move(corners),
                       st.pathDetail | NavMeshPathDetail::BufferTooSmall);
        return;
    }
    st.path.Assign(st.pathStatus, std::move(corners), st.pathDetail);
}

void NavAgentPaths::Revalidate(NavMeshAgent& agent, NavMeshData& mesh) {
    NavAgentState& st = *agent.state_;
    // Noted first, so one rebuild is handled once even when nothing has to change.
    st.meshVersion = mesh.Version();
    const dtQueryFilter filter = NavMeshData::Filter(agent.areaMask_);
    dtNavMeshQuery& query = mesh.Query();
    if (!query.isValidPolyRef(st.corridor.getFirstPoly(), &filter)) {
        // The tile under the agent was rebuilt (or carved away): stand on what is there now.
        if (!Place(agent, mesh, st.position, true)) {
            Detach(st);
        }
        return;
    }
    if (!st.boundary.isValid(&query, &filter)) {
        st.boundary.reset();
    }
    // A path through rebuilt tiles may be blocked or may have been opened: search again.
    const bool stale = st.pathStatus != NavMeshPathStatus::PathComplete ||
                       !st.corridor.isValid(st.corridor.getPathCount(), &query, &filter);
    // A path that was not complete is searched again after any rebuild, a complete one only if a
    // polygon in its corridor is no longer valid. The old path stays in use while the request
    // waits.
    if (st.hasPath && !st.pathPending && stale) {
        QueueRequest(st);
    }
}

void NavAgentPaths::ComputePath(NavMeshAgent& agent, NavMeshData& mesh) {
    std::vector<dtPolyRef>& buffer = PathBuffer();
    NavAgentState& st = *agent.state_;
    const dtQueryFilter filter = NavMeshData::Filter(agent.areaMask_);
    dtPolyRef targetRef = 0;
    Vector3 target;
    // Cleared ahead of the exits below, so a search that fails leaves the queue instead of being
    // tried every step.
    st.pathPending = false;
    if (!mesh.Snap(st.destination, filter, targetRef, target)) {
        ClearPath(st);
        return;
    }
    const NavFloat3 start = ToDt(st.position);
    NavFloat3 end = ToDt(target);
    NavMeshPathDetail detail = NavMeshPathDetail::None;
    const int count = mesh.FindPolys(st.corridor.getFirstPoly(), targetRef, start.data(),
                                     end.data(), filter, buffer, detail);
    if (count == 0) {
        ClearPath(st);
        return;
    }
    // A search that cannot get through ends on another polygon than the target's. The index relies
    // on count being above zero.
    const bool reached = buffer[static_cast<std::size_t>(count - 1)] == targetRef;
    const Vector3 destination = st.destination;
    st.corridor.setCorridor(end.data(), buffer.data(), count);
    st.hasPath = true;
    // Reaching the target's polygon is not enough: the end must also match the destination as
    // asked for, which may lie off the mesh. A path can therefore be partial while its detail is
    // None.
    const bool complete = detail == NavMeshPathDetail::None && reached &&
                          NavMeshData::ReachesTarget(FromDt(end.data()), destination);
    st.pathStatus = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    st.pathDetail = complete ? NavMeshPathDetail::None : detail;
    st.pathDirty = true;
}

}  // namespace engine
