// Cost of one frame of navigation agents: the navigation service's step for N agents walking
// to far destinations on a 100 x 100 m floor with a few pillars, beside Detour's own crowd
// moving the same agents (same mesh, starts, targets, sizes, speeds and avoidance settings)
// to the same targets. All our agents share one avoidance priority, so each one avoids every
// neighbour, as the crowd's agents do; a variant with distinct priorities shows what the
// priority rule saves.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/math/Bounds.h"
#include "engine/core/math/Random.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationService.h"

namespace {

using namespace engine;

constexpr int kMaxAgents = 400;
constexpr float kStep = 1.0f / 30.0f;
constexpr float kRadius = 0.4f;
constexpr float kHeight = 2.0f;
constexpr float kSpeed = 3.5f;
constexpr float kAcceleration = 8.0f;
// Every agent is sent off again this often, before the nearest of them can arrive (legs are
// at least 40 m long, 11 s at full speed).
constexpr int kFramesPerLeg = 300;

Bounds Box(const Vector3& min, const Vector3& max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

// The floor and a few pillars 3 x 3 m, spread over it.
NavMeshBuildInput Level() {
    NavMeshBuildInput input;
    input.AddBox(Box({0, -0.2f, 0}, {100, 0, 100}));
    for (const auto& [x, z] :
         {std::pair{25.0f, 25.0f}, std::pair{75.0f, 25.0f}, std::pair{50.0f, 50.0f},
          std::pair{25.0f, 75.0f}, std::pair{75.0f, 75.0f}, std::pair{50.0f, 15.0f},
          std::pair{15.0f, 50.0f}, std::pair{85.0f, 50.0f}}) {
        input.AddBox(Box({x - 1.5f, 0, z - 1.5f}, {x + 1.5f, 2.5f, z + 1.5f}));
    }
    return input;
}

// One world with the level's mesh and the legs of every agent, kept for the whole program.
struct Fixture {
    World world;
    Scene& scene = world.CreateScene("Bench");
    std::vector<std::pair<Vector3, Vector3>> legs;  // start and target on the mesh

    Fixture() {
        Debug::SetConsoleEnabled(false);
        NavMeshBuildConfig config;
        config.agentRadius = kRadius;
        if (NavigationService::Of(world).Build(scene, config, Level()) !=
            NavMeshBuildStatus::Built) {
            std::abort();
        }
        Random random(11);
        while (legs.size() < kMaxAgents) {
            NavMeshHit a;
            NavMeshHit b;
            const Vector3 p(random.Range(1.0f, 99.0f), 0, random.Range(1.0f, 99.0f));
            const Vector3 q(random.Range(1.0f, 99.0f), 0, random.Range(1.0f, 99.0f));
            if (NavMesh::SamplePosition(p, a, 1, NavMesh::AllAreas) &&
                NavMesh::SamplePosition(q, b, 1, NavMesh::AllAreas) &&
                Vector3::Distance(a.position, b.position) > 40) {
                legs.emplace_back(a.position, b.position);
            }
        }
    }
    NavigationService& Service() { return NavigationService::Of(world); }
    NavMeshData& Mesh() { return *Service().CurrentMesh(); }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// ---- our agents ----

void RunEngine(benchmark::State& state, bool distinctPriorities) {
    Fixture& f = Shared();
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<NavMeshAgent*> agents;
    for (std::size_t i = 0; i < count; ++i) {
        GameObject& o = f.world.CreateGameObject("Agent", &f.scene);
        o.GetTransform().SetPosition(f.legs[i].first);
        NavMeshAgent& agent = o.AddComponent<NavMeshAgent>();
        agent.SetRadius(kRadius);
        agent.SetHeight(kHeight);
        agent.SetSpeed(kSpeed);
        agent.SetAcceleration(kAcceleration);
        agent.SetAvoidancePriority(distinctPriorities ? static_cast<int>(i) : 50);
        agents.push_back(&agent);
    }
    const auto sendOff = [&] {
        for (std::size_t i = 0; i < count; ++i) {
            (void)agents[i]->Warp(f.legs[i].first);
            (void)agents[i]->SetDestination(f.legs[i].second);
        }
        // The searches, a few per step, outside the measured frames.
        for (int k = 0; k < 100; ++k) {
            f.Service().Step(0.0f);
        }
    };
    sendOff();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % kFramesPerLeg == 0) {
            state.PauseTiming();
            sendOff();
            state.ResumeTiming();
        }
        f.Service().Step(kStep);
    }
    int moving = 0;
    for (NavMeshAgent* agent : agents) {
        moving += agent->Velocity().Magnitude() > 0.5f ? 1 : 0;
        f.world.DestroyImmediate(&agent->GetGameObject());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
    state.counters["moving"] = moving;
}

void BM_NavAgents_Engine(benchmark::State& state) {
    RunEngine(state, false);
}
BENCHMARK(BM_NavAgents_Engine)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond);

void BM_NavAgents_EngineDistinctPriorities(benchmark::State& state) {
    RunEngine(state, true);
}
BENCHMARK(BM_NavAgents_EngineDistinctPriorities)->Arg(200)->Unit(benchmark::kMicrosecond);

// ---- Detour's crowd ----

dtObstacleAvoidanceParams AvoidanceParams() {
    // The values our steering uses.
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

dtCrowdAgentParams AgentParams() {
    dtCrowdAgentParams params{};
    params.radius = kRadius;
    params.height = kHeight;
    params.maxAcceleration = kAcceleration;
    params.maxSpeed = kSpeed;
    params.collisionQueryRange = kRadius * 12;
    params.pathOptimizationRange = kRadius * 30;
    params.updateFlags = DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OBSTACLE_AVOIDANCE;
    return params;
}

// Places agent `id` at the start of its leg and asks for its target; returns the new id.
int SendOff(dtCrowd& crowd, int id, const std::pair<Vector3, Vector3>& leg) {
    const dtCrowdAgentParams params = AgentParams();
    crowd.removeAgent(id);
    const float pos[3] = {leg.first.x, leg.first.y, leg.first.z};
    const int added = crowd.addAgent(pos, &params);
    const float target[3] = {leg.second.x, leg.second.y, leg.second.z};
    const float extents[3] = {NavMesh::SnapHorizontal, NavMesh::SnapVertical,
                              NavMesh::SnapHorizontal};
    float nearest[3];
    dtPolyRef ref = 0;
    crowd.getNavMeshQuery()->findNearestPoly(target, extents, crowd.getFilter(0), &ref, nearest);
    crowd.requestMoveTarget(added, ref, nearest);
    return added;
}

bool AllSearched(dtCrowd& crowd, const std::vector<int>& ids) {
    for (int id : ids) {
        if (crowd.getAgent(id)->targetState != DT_CROWDAGENT_TARGET_VALID) {
            return false;
        }
    }
    return true;
}

void BM_NavAgents_DetourCrowd(benchmark::State& state) {
    Fixture& f = Shared();
    const auto count = static_cast<std::size_t>(state.range(0));
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(kMaxAgents, kRadius, &f.Mesh().DetourMesh());
    const dtObstacleAvoidanceParams avoid = AvoidanceParams();
    crowd->setObstacleAvoidanceParams(0, &avoid);
    const dtCrowdAgentParams params = AgentParams();
    std::vector<int> ids;
    for (std::size_t i = 0; i < count; ++i) {
        const float pos[3] = {f.legs[i].first.x, f.legs[i].first.y, f.legs[i].first.z};
        ids.push_back(crowd->addAgent(pos, &params));
    }
    const auto sendOff = [&] {
        for (std::size_t i = 0; i < count; ++i) {
            ids[i] = SendOff(*crowd, ids[i], f.legs[i]);
        }
        // The crowd searches a slice per update; it finishes them outside the measure.
        for (int k = 0; k < 1000 && !AllSearched(*crowd, ids); ++k) {
            crowd->update(0.0f, nullptr);
        }
    };
    sendOff();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % kFramesPerLeg == 0) {
            state.PauseTiming();
            sendOff();
            state.ResumeTiming();
        }
        crowd->update(kStep, nullptr);
    }
    int moving = 0;
    for (int id : ids) {
        const float* v = crowd->getAgent(id)->vel;
        moving += v[0] * v[0] + v[2] * v[2] > 0.25f ? 1 : 0;
    }
    dtFreeCrowd(crowd);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
    state.counters["moving"] = moving;
}
BENCHMARK(BM_NavAgents_DetourCrowd)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
