#pragma once

// What the crowd benchmarks share: a 100 x 100 m floor with a few pillars,
// its mesh and the agents' legs (kept for the whole program), and Detour's
// own crowd making the same moves on the same mesh. Header only: each
// benchmark program is one source file.

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/core/math/Bounds.h"
#include "engine/core/math/Random.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationService.h"

namespace crowd_bench {

using engine::Vector3;
using Leg = std::pair<Vector3, Vector3>;  // start and target on the mesh

constexpr int kMaxAgents = 400;
constexpr float kStep = 1.0f / 30.0f;
constexpr float kAcceleration = 8.0f;
// Every agent is sent off again this often, before the nearest of them can
// arrive (legs are at least 40 m long, over 11 s at full speed).
constexpr int kFramesPerLeg = 300;

// The agents' size and top speed, alike on both sides.
struct AgentShape {
    float radius = 0.4f;
    float height = 2.0f;
    float speed = 3.5f;
};

inline engine::Bounds Box(const Vector3& min, const Vector3& max) {
    engine::Bounds b;
    b.SetMinMax(min, max);
    return b;
}

// The floor and a few pillars 3 x 3 m, spread over it.
inline engine::NavMeshBuildInput PillarFloor() {
    engine::NavMeshBuildInput input;
    input.AddBox(Box({0, -0.2f, 0}, {100, 0, 100}));
    for (const auto& [x, z] :
         {std::pair{25.0f, 25.0f}, std::pair{75.0f, 25.0f}, std::pair{50.0f, 50.0f},
          std::pair{25.0f, 75.0f}, std::pair{75.0f, 75.0f}, std::pair{50.0f, 15.0f},
          std::pair{15.0f, 50.0f}, std::pair{85.0f, 50.0f}}) {
        input.AddBox(Box({x - 1.5f, 0, z - 1.5f}, {x + 1.5f, 2.5f, z + 1.5f}));
    }
    return input;
}

// One world with the floor's mesh built for `radius` and kMaxAgents legs of
// over 40 m between random points on it, each accepted by `accept` (when
// given).
struct Fixture {
    engine::World world;
    engine::Scene& scene = world.CreateScene("Bench");
    std::vector<Leg> legs;

    explicit Fixture(float radius, const std::function<bool(const Leg&)>& accept = {}) {
        engine::Debug::SetConsoleEnabled(false);
        engine::NavMeshBuildConfig config;
        config.agentRadius = radius;
        if (Service().Build(scene, config, PillarFloor()) != engine::NavMeshBuildStatus::Built) {
            std::abort();
        }
        (void)world.SetActiveScene(scene);
        engine::Random random(11);
        while (legs.size() < kMaxAgents) {
            const Vector3 p(random.Range(1.0f, 99.0f), 0, random.Range(1.0f, 99.0f));
            const Vector3 q(random.Range(1.0f, 99.0f), 0, random.Range(1.0f, 99.0f));
            engine::NavMeshHit a;
            engine::NavMeshHit b;
            if (!engine::NavMesh::SamplePosition(p, a, 1, engine::NavMesh::AllAreas) ||
                !engine::NavMesh::SamplePosition(q, b, 1, engine::NavMesh::AllAreas) ||
                Vector3::Distance(a.position, b.position) <= 40) {
                continue;
            }
            const Leg leg(a.position, b.position);
            if (!accept || accept(leg)) {
                legs.push_back(leg);
            }
        }
    }
    engine::NavigationService& Service() { return engine::NavigationService::Of(world); }
    engine::NavMeshData& Mesh() { return *Service().CurrentMesh(); }
};

// The obstacle-avoidance values our steering uses.
inline dtObstacleAvoidanceParams AvoidanceParams() {
    dtObstacleAvoidanceParams avoid{};
    avoid.velBias = 0.4f;
    avoid.weightDesVel = 2.0f;
    avoid.weightCurVel = 0.75f;
    avoid.weightSide = 0.75f;
    avoid.weightToi = 2.5f;
    avoid.horizTime = 2.5f;
    avoid.gridSize = 33;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 5;
    return avoid;
}

// A crowd agent of `shape` that avoids others and shortens its way by sight,
// as our agents do.
inline dtCrowdAgentParams AgentParams(const AgentShape& shape) {
    dtCrowdAgentParams params{};
    params.radius = shape.radius;
    params.height = shape.height;
    params.maxAcceleration = kAcceleration;
    params.maxSpeed = shape.speed;
    params.collisionQueryRange = shape.radius * 12;
    params.pathOptimizationRange = shape.radius * 30;
    params.updateFlags = DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OBSTACLE_AVOIDANCE;
    return params;
}

// Detour's crowd with the avoidance values our steering uses, moving `count`
// agents of `shape` along the fixture's legs.
class Crowd {
public:
    Crowd(Fixture& fixture, std::size_t count, AgentShape shape)
        : fixture_(fixture), shape_(shape) {
        crowd_->init(kMaxAgents, shape.radius, &fixture.Mesh().DetourMesh());
        const dtObstacleAvoidanceParams avoid = AvoidanceParams();
        crowd_->setObstacleAvoidanceParams(0, &avoid);
        ids_.assign(count, -1);
    }
    ~Crowd() { dtFreeCrowd(crowd_); }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Every agent back at the start of its leg, asking for its target; the
    // searches finish here, outside what is measured.
    void SendOff() {
        const dtCrowdAgentParams params = AgentParams(shape_);
        const float extents[3] = {engine::NavMesh::SnapHorizontal, engine::NavMesh::SnapVertical,
                                  engine::NavMesh::SnapHorizontal};
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            const auto& [start, target] = fixture_.legs[i];
            if (ids_[i] >= 0) {
                crowd_->removeAgent(ids_[i]);
            }
            const float pos[3] = {start.x, start.y, start.z};
            ids_[i] = crowd_->addAgent(pos, &params);
            const float to[3] = {target.x, target.y, target.z};
            float nearest[3];
            dtPolyRef ref = 0;
            crowd_->getNavMeshQuery()->findNearestPoly(to, extents, crowd_->getFilter(0), &ref,
                                                       nearest);
            crowd_->requestMoveTarget(ids_[i], ref, nearest);
        }
        for (int k = 0; k < 1000 && !AllSearched(); ++k) {
            crowd_->update(0.0f, nullptr);
        }
    }
    void Update(float seconds) { crowd_->update(seconds, nullptr); }
    // Agents moving faster than 0.5 m/s.
    [[nodiscard]] int Moving() const {
        int moving = 0;
        for (int id : ids_) {
            const float* v = crowd_->getAgent(id)->vel;
            moving += v[0] * v[0] + v[2] * v[2] > 0.25f ? 1 : 0;
        }
        return moving;
    }

private:
    [[nodiscard]] bool AllSearched() const {
        for (int id : ids_) {
            if (crowd_->getAgent(id)->targetState != DT_CROWDAGENT_TARGET_VALID) {
                return false;
            }
        }
        return true;
    }

    Fixture& fixture_;
    AgentShape shape_;
    dtCrowd* crowd_ = dtAllocCrowd();
    std::vector<int> ids_;
};

}  // namespace crowd_bench
