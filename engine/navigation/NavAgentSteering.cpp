#include "engine/navigation/NavAgentSteering.h"

#include <DetourCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavAgentPaths.h"
#include "engine/navigation/NavAgentState.h"
#include "engine/navigation/NavDetour.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshObstacle.h"

namespace engine {

namespace {

constexpr int kCorners = 4;
constexpr int kMaxSegments = 32;
constexpr int kCollisionIterations = 4;
// Neighbours and walls are looked for within this many radii; paths are straightened over
// a longer reach.
constexpr float kCollisionRange = 12.0f;
constexpr float kOptimizeRange = 30.0f;
// Share of an overlap resolved per iteration (all of it at once makes crowds jitter).
constexpr float kResolveFactor = 0.7f;
// A transform farther than this from where the agent left it was moved by someone else.
constexpr float kMovedDistance = 1e-3f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A blocking box in the horizontal plane, widened by a margin: its centre, axes and half sizes.
struct BoxFrame {
    Vector3 center;
    Vector3 right;
    Vector3 forward;
    float hx;
    float hz;
    float bottom;
    float top;

    [[nodiscard]] Vector3 Point(float sx, float sz) const {
        return center + right * (sx * hx) + forward * (sz * hz);
    }
};

BoxFrame FrameOf(const NavObstacleShape& box, float margin) {
    const float c = std::cos(box.yawRadians);
    const float s = std::sin(box.yawRadians);
    return BoxFrame{Vector3(box.center.x, 0, box.center.z),
                    Vector3(c, 0, -s),
                    Vector3(s, 0, c),
                    box.halfExtents.x + margin,
                    box.halfExtents.z + margin,
                    box.center.y - box.halfExtents.y,
                    box.center.y + box.halfExtents.y};
}

}  // namespace

NavAgentSteering::NavAgentSteering() : avoidance_(dtAllocObstacleAvoidanceQuery()) {
    avoidance_->init(NavAgentState::kMaxNeighbours, kMaxSegments);
    corridorBefore_.reserve(NavAgentState::kMaxPath);
    params_.velBias = 0.4f;
    params_.weightDesVel = 2.0f;
    params_.weightCurVel = 0.75f;
    params_.weightSide = 0.75f;
    params_.weightToi = 2.5f;
    params_.horizTime = 2.5f;
    params_.gridSize = 33;
    params_.adaptiveDivs = 7;
    params_.adaptiveRings = 2;
    params_.adaptiveDepth = 5;
}

NavAgentSteering::~NavAgentSteering() = default;

// ---- the step ----

void NavAgentSteering::Step(NavMeshData& mesh, std::span<NavMeshAgent* const> agents,
                            std::span<const NavObstacleShape> blockers, float dt) {
    active_.clear();
    for (NavMeshAgent* agent : agents) {
        if (Prepare(*agent, mesh)) {
            active_.push_back(agent);
        }
    }
    ProcessRequests(mesh);
    if (!(dt > 0) || active_.empty()) {
        return;
    }
    BuildGrid();
    for (int i = 0; i < static_cast<int>(active_.size()); ++i) {
        FindNeighbours(i);
        UpdateBoundary(*active_[static_cast<std::size_t>(i)], mesh);
        Desire(*active_[static_cast<std::size_t>(i)], mesh);
        Avoid(i, blockers);
    }
    for (NavMeshAgent* agent : active_) {
        Integrate(*agent, dt);
    }
    ResolveOverlaps();
    for (NavMeshAgent* agent : active_) {
        KeepOut(*agent, blockers);
        Commit(*agent, mesh, dt);
    }
}

bool NavAgentSteering::Prepare(NavMeshAgent& agent, NavMeshData& mesh) {
    NavAgentState& st = *agent.state_;
    if (st.meshId != mesh.Id()) {
        if (NavAgentPaths::EnsureOnMesh(agent, mesh)) {
            return true;
        }
        if (st.meshId != 0) {
            // Left on a mesh that is no longer current and not near this one: what it had or
            // asked for there cannot be followed or searched, so it must not stay pending.
            NavAgentPaths::Detach(st);
            st.warnedOffMesh = true;  // EnsureOnMesh has just warned
        }
        return false;
    }
    const Vector3 now = agent.GetTransform().Position();
    if ((now - st.transformPosition).SqrMagnitude() > kMovedDistance * kMovedDistance) {
        st.velocity = Vector3::Zero();
        if (!NavAgentPaths::Place(agent, mesh, now, true)) {
            NavAgentPaths::Detach(st);
            return NavAgentPaths::EnsureOnMesh(agent, mesh);
        }
        return true;
    }
    if (st.meshVersion != mesh.Version()) {
        NavAgentPaths::Revalidate(agent, mesh);
    }
    return st.meshId == mesh.Id();
}

void NavAgentSteering::ProcessRequests(NavMeshData& mesh) {
    std::vector<NavMeshAgent*> pending;
    for (NavMeshAgent* agent : active_) {
        if (agent->state_->pathPending) {
            pending.push_back(agent);
        }
    }
    std::sort(pending.begin(), pending.end(), [](NavMeshAgent* a, NavMeshAgent* b) {
        return a->state_->requestOrder < b->state_->requestOrder;
    });
    const std::size_t count = std::min<std::size_t>(pending.size(), kPathRequestsPerStep);
    for (std::size_t i = 0; i < count; ++i) {
        NavAgentPaths::ComputePath(*pending[i], mesh);
    }
}

void NavAgentSteering::BuildGrid() {
    float maxRadius = 0.1f;
    for (NavMeshAgent* agent : active_) {
        maxRadius = std::max(maxRadius, agent->radius_);
    }
    // A box no wider than two thirds of a cell covers at most four cells.
    grid_.Reset(maxRadius * 3);
    const std::size_t limit = std::min<std::size_t>(active_.size(), 0xFFFF);
    for (std::size_t i = 0; i < limit; ++i) {
        const Vector3& p = active_[i]->state_->position;
        const float r = active_[i]->radius_;
        grid_.Add(static_cast<std::uint16_t>(i), p.x - r, p.z - r, p.x + r, p.z + r);
    }
}

void NavAgentSteering::FindNeighbours(int index) {
    NavMeshAgent& self = *active_[static_cast<std::size_t>(index)];
    NavAgentState& st = *self.state_;
    st.neighbourCount = 0;
    const float range = self.radius_ * kCollisionRange;
    std::array<std::uint16_t, 32> ids{};
    const int found =
        grid_.Query(st.position.x - range, st.position.z - range, st.position.x + range,
                    st.position.z + range, ids.data(), static_cast<int>(ids.size()));
    std::array<std::pair<float, int>, 32> near{};
    int nearCount = 0;
    for (int k = 0; k < found; ++k) {
        const int j = ids[static_cast<std::size_t>(k)];
        const NavMeshAgent& other = *active_[static_cast<std::size_t>(j)];
        // Less important neighbours give way to this one; it does not look at them.
        if (j == index || other.avoidancePriority_ > self.avoidancePriority_) {
            continue;
        }
        const Vector3& op = other.state_->position;
        if (std::fabs(op.y - st.position.y) >= (self.height_ + other.height_) * 0.5f) {
            continue;
        }
        const float d = Distance2D(op, st.position);
        if (d <= range) {
            near[static_cast<std::size_t>(nearCount++)] = {d, j};
        }
    }
    // Nearest first; the index breaks ties so the order never depends on the grid.
    std::sort(near.begin(), near.begin() + nearCount);
    st.neighbourCount = std::min(nearCount, NavAgentState::kMaxNeighbours);
    for (int k = 0; k < st.neighbourCount; ++k) {
        st.neighbours[static_cast<std::size_t>(k)] = near[static_cast<std::size_t>(k)].second;
    }
}

void NavAgentSteering::UpdateBoundary(NavMeshAgent& agent, NavMeshData& mesh) {
    NavAgentState& st = *agent.state_;
    const float range = agent.radius_ * kCollisionRange;
    const NavFloat3 p = ToDt(st.position);
    if (dtVdist2DSqr(p.data(), st.boundary.getCenter()) > (range * 0.25f) * (range * 0.25f)) {
        const dtQueryFilter filter = NavMeshData::Filter(agent.areaMask_);
        st.boundary.update(st.corridor.getFirstPoly(), p.data(), range, &mesh.Query(), &filter);
    }
}

void NavAgentSteering::Desire(NavMeshAgent& agent, NavMeshData& mesh) {
    NavAgentState& st = *agent.state_;
    st.desiredVelocity = Vector3::Zero();
    st.stepLimit = kInfinity;
    if (st.steered) {
        // Held to the speed of this frame, so easing the speed down slows a steered agent.
        const Vector3 v = Horizontal(st.writtenVelocity);
        const float size = v.Magnitude();
        st.desiredVelocity = size > agent.speed_ ? v * (agent.speed_ / size) : v;
        return;
    }
    if (!st.hasPath || agent.stopped_) {
        return;
    }
    const dtQueryFilter filter = NavMeshData::Filter(agent.areaMask_);
    dtNavMeshQuery& query = mesh.Query();
    std::array<float, kCorners * 3> verts{};
    std::array<unsigned char, kCorners> flags{};
    std::array<dtPolyRef, kCorners> polys{};
    int n = st.corridor.findCorners(verts.data(), flags.data(), polys.data(), kCorners, &query,
                                    &filter);
    if (n > 0 && Shortcut(agent, mesh, &verts[static_cast<std::size_t>(std::min(1, n - 1)) * 3])) {
        n = st.corridor.findCorners(verts.data(), flags.data(), polys.data(), kCorners, &query,
                                    &filter);
    }
    if (n == 0) {
        // The corridor drops corners within a centimetre; close that last gap in one step.
        const Vector3 end = FromDt(st.corridor.getTarget());
        const float gap = Distance2D(st.position, end) - agent.stoppingDistance_;
        st.stepLimit = std::max(gap, 0.0f);
        if (gap > 1e-4f) {
            st.desiredVelocity = Horizontal(end - st.position).Normalized() * agent.speed_;
        }
        return;
    }
    const bool endInSight = (flags[static_cast<std::size_t>(n - 1)] & DT_STRAIGHTPATH_END) != 0;
    float remaining = Distance2D(st.position, FromDt(verts.data()));
    for (int i = 1; i < n; ++i) {
        remaining += Distance2D(FromDt(&verts[static_cast<std::size_t>(i - 1) * 3]),
                                FromDt(&verts[static_cast<std::size_t>(i) * 3]));
    }
    const float toGo = endInSight ? remaining - agent.stoppingDistance_ : kInfinity;
    if (toGo <= 0) {
        st.stepLimit = 0;
        return;
    }
    st.stepLimit = toGo;
    float speed = agent.speed_;
    if (agent.autoBraking_ && endInSight) {
        // The speed from which the agent can still stop within toGo.
        speed = std::min(speed, std::sqrt(2 * agent.acceleration_ * toGo));
    }
    const Vector3 dir = Horizontal(FromDt(verts.data()) - st.position).Normalized();
    st.desiredVelocity = dir * speed;
}

bool NavAgentSteering::Shortcut(NavMeshAgent& agent, NavMeshData& mesh, const float* next) {
    dtPathCorridor& corridor = agent.state_->corridor;
    // Most steps find no shortcut; comparing the corridor spares them a second search for the
    // corners.
    corridorBefore_.assign(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
    const dtQueryFilter filter = NavMeshData::Filter(agent.areaMask_);
    corridor.optimizePathVisibility(next, agent.radius_ * kOptimizeRange, &mesh.Query(), &filter);
    return !std::equal(corridorBefore_.begin(), corridorBefore_.end(), corridor.getPath(),
                       corridor.getPath() + corridor.getPathCount());
}

void NavAgentSteering::Avoid(int index, std::span<const NavObstacleShape> blockers) {
    NavMeshAgent& self = *active_[static_cast<std::size_t>(index)];
    NavAgentState& st = *self.state_;
    st.plannedVelocity = st.desiredVelocity;
    const bool moving =
        st.desiredVelocity.SqrMagnitude() > 1e-8f || st.velocity.SqrMagnitude() > 1e-8f;
    if (st.steered || !moving) {
        return;
    }
    avoidance_->reset();
    const NavFloat3 vel = ToDt(st.velocity);
    for (int k = 0; k < st.neighbourCount; ++k) {
        const NavMeshAgent& other =
            *active_[static_cast<std::size_t>(st.neighbours[static_cast<std::size_t>(k)])];
        const NavAgentState& os = *other.state_;
        // A more important neighbour does not look at this agent, so the avoiding is all
        // this agent's; overlaps left over are pushed onto it alone (ResolveOverlaps).
        const NavFloat3 p = ToDt(os.position);
        const NavFloat3 cv = ToDt(os.velocity);
        const NavFloat3 dv = ToDt(os.desiredVelocity);
        avoidance_->addCircle(p.data(), other.radius_, cv.data(), dv.data());
    }
    const NavFloat3 pos = ToDt(st.position);
    const float range = self.radius_ * kCollisionRange;
    for (const NavObstacleShape& box : blockers) {
        // The box's sides moved out by the agent's radius: the velocity sampling checks the
        // agent's centre against walls.
        const BoxFrame f = FrameOf(box, self.radius_);
        if (Distance2D(st.position, box.center) > range + f.hx + f.hz) {
            continue;
        }
        const Vector3 corners[4] = {f.Point(-1, -1), f.Point(1, -1), f.Point(1, 1), f.Point(-1, 1)};
        for (int e = 0; e < 4 && avoidance_->getObstacleSegmentCount() < kMaxSegments; ++e) {
            const NavFloat3 a = ToDt(corners[e]);
            const NavFloat3 b = ToDt(corners[(e + 1) % 4]);
            avoidance_->addSegment(a.data(), b.data());
        }
    }
    // Alone, the path keeps the agent clear of walls already; sampling around them only makes
    // it dither where the path ends. With something to avoid, the walls bound the way out.
    if (avoidance_->getObstacleCircleCount() == 0 && avoidance_->getObstacleSegmentCount() == 0) {
        return;
    }
    for (int k = 0; k < st.boundary.getSegmentCount(); ++k) {
        const float* s = st.boundary.getSegment(k);
        // Only edges that face the agent.
        if (dtTriArea2D(pos.data(), s, s + 3) < 0.0f) {
            continue;
        }
        if (avoidance_->getObstacleSegmentCount() < kMaxSegments) {
            avoidance_->addSegment(s, s + 3);
        }
    }
    const NavFloat3 dvel = ToDt(st.desiredVelocity);
    NavFloat3 out{};
    avoidance_->sampleVelocityAdaptive(pos.data(), self.radius_, self.speed_, vel.data(),
                                       dvel.data(), out.data(), &params_);
    st.plannedVelocity = Horizontal(FromDt(out.data()));
}

void NavAgentSteering::Integrate(NavMeshAgent& agent, float dt) {
    NavAgentState& st = *agent.state_;
    if (st.steered) {
        st.velocity = st.desiredVelocity;
        st.velocityWritten = false;
    } else {
        Vector3 change = st.plannedVelocity - st.velocity;
        const float maxChange = agent.acceleration_ * dt;
        const float size = change.Magnitude();
        if (size > maxChange && size > 0) {
            change = change * (maxChange / size);
        }
        st.velocity = Horizontal(st.velocity + change);
        // Never carried past the end of the path.
        const float step = st.velocity.Magnitude() * dt;
        if (st.hasPath && step > st.stepLimit) {
            st.velocity = st.stepLimit > 0 ? st.velocity * (st.stepLimit / step) : Vector3::Zero();
        }
    }
    st.candidate = st.position + st.velocity * dt;
}

void NavAgentSteering::ResolveOverlaps() {
    for (int iter = 0; iter < kCollisionIterations; ++iter) {
        for (std::size_t i = 0; i < active_.size(); ++i) {
            NavMeshAgent& self = *active_[i];
            NavAgentState& st = *self.state_;
            st.push = Vector3::Zero();
            int touching = 0;
            for (int k = 0; k < st.neighbourCount; ++k) {
                const auto j = static_cast<std::size_t>(st.neighbours[static_cast<std::size_t>(k)]);
                const NavMeshAgent& other = *active_[j];
                Vector3 diff = Horizontal(st.candidate - other.state_->candidate);
                const float reach = self.radius_ + other.radius_;
                const float d = diff.Magnitude();
                if (d >= reach) {
                    continue;
                }
                // All of the overlap for a more important neighbour, half for an equal one.
                const float share =
                    other.avoidancePriority_ < self.avoidancePriority_ ? 1.0f : 0.5f;
                if (d < 1e-4f) {
                    // On top of each other: part sideways, in opposite directions.
                    diff = Vector3(i < j ? 1.0f : -1.0f, 0, 0) * (0.01f * share);
                } else {
                    diff = diff * ((reach - d) / d * share * kResolveFactor);
                }
                st.push += diff;
                ++touching;
            }
            if (touching > 0) {
                st.push = st.push / static_cast<float>(touching);
            }
        }
        for (NavMeshAgent* agent : active_) {
            agent->state_->candidate += agent->state_->push;
        }
    }
}

void NavAgentSteering::KeepOut(NavMeshAgent& agent, std::span<const NavObstacleShape> blockers) {
    NavAgentState& st = *agent.state_;
    for (const NavObstacleShape& box : blockers) {
        const BoxFrame f = FrameOf(box, agent.radius_);
        if (st.candidate.y + agent.height_ < f.bottom || st.candidate.y > f.top) {
            continue;
        }
        const Vector3 d = Horizontal(st.candidate) - f.center;
        const float x = Vector3::Dot(d, f.right);
        const float z = Vector3::Dot(d, f.forward);
        const float outX = f.hx - std::fabs(x);
        const float outZ = f.hz - std::fabs(z);
        if (outX <= 0 || outZ <= 0) {
            continue;
        }
        // Out by the nearer side.
        st.candidate +=
            outX < outZ ? f.right * (x < 0 ? -outX : outX) : f.forward * (z < 0 ? -outZ : outZ);
    }
}

void NavAgentSteering::Commit(NavMeshAgent& agent, NavMeshData& mesh, float dt) {
    NavAgentState& st = *agent.state_;
    NavAgentPaths::MoveTowards(agent, mesh, st.candidate);
    const Vector3 heading = Horizontal(st.velocity);
    if (agent.updateRotation_ && heading.SqrMagnitude() > 1e-4f) {
        Transform& t = agent.GetTransform();
        t.SetRotation(Quaternion::RotateTowards(t.Rotation(), Quaternion::LookRotation(heading),
                                                agent.angularSpeed_ * dt));
    }
}

}  // namespace engine
