// Cost of one frame of the game's movement layer: N characters (objects with
// CharacterController, MovementController and a navigation agent) on
// destination moves over a 100 x 100 m floor with a few pillars: their
// controllers' Update and the navigation step, as World::Step runs them.
// Beside it, on the same mesh with the same starts, targets, sizes, speeds
// and avoidance settings, Detour's own crowd doing the same moves. Both are
// timed in the same iteration; the "vs_crowd" counter is our frame's time
// over the crowd's.
//
// The characters' avoidance priorities are the game's: each non-player
// character gets its own (the order it began in), as in a level.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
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
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/MovementController.h"

namespace {

using namespace engine;
using Ostrel::CharacterController;
using Ostrel::Character::MovementController;
using Clock = std::chrono::steady_clock;

constexpr int kMaxAgents = 400;
constexpr float kStep = 1.0f / 30.0f;
constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.8f;
constexpr float kAcceleration = 8.0f;
// MovementSpeed 1.75 m/s at a speed factor of 2.
constexpr float kSpeedMult = 2.0f;
constexpr float kSpeed = 1.75f * kSpeedMult;
// Every character is sent off again this often, before the nearest of them
// can arrive (legs are at least 40 m long, over 11 s at full speed).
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

// The game refuses a move whose path falls short of its point (the search
// may run out of nodes on a long way): only legs it accepts are used.
bool Complete(const Vector3& from, const Vector3& to) {
    NavMeshPath path;
    return NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path) &&
           path.Status() == NavMeshPathStatus::PathComplete;
}

// One world with the level's mesh and the legs of every character.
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
        (void)world.SetActiveScene(scene);
        Random random(11);
        while (legs.size() < kMaxAgents) {
            NavMeshHit a;
            NavMeshHit b;
            const Vector3 p(random.Range(1.0f, 99.0f), 0, random.Range(1.0f, 99.0f));
            const Vector3 q(random.Range(1.0f, 99.0f), 0, random.Range(1.0f, 99.0f));
            if (NavMesh::SamplePosition(p, a, 1, NavMesh::AllAreas) &&
                NavMesh::SamplePosition(q, b, 1, NavMesh::AllAreas) &&
                Vector3::Distance(a.position, b.position) > 40 &&
                Complete(a.position, b.position)) {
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

// ---- the game's characters ----

struct Characters {
    Fixture& f;
    std::vector<GameObject*> objects;
    std::vector<MovementController*> movements;

    Characters(Fixture& fixture, std::size_t count) : f(fixture) {
        for (std::size_t i = 0; i < count; ++i) {
            GameObject& o = f.world.CreateGameObject("Guard", &f.scene);
            o.SetTag("AI");
            o.GetTransform().SetPosition(f.legs[i].first);
            NavMeshAgent& agent = o.AddComponent<NavMeshAgent>();
            agent.SetRadius(kRadius);
            agent.SetHeight(kHeight);
            agent.SetAcceleration(kAcceleration);
            movements.push_back(&o.AddComponent<MovementController>());
            o.AddComponent<CharacterController>();
            objects.push_back(&o);
        }
        f.world.Step(0.0f);  // every component begins
    }
    ~Characters() {
        for (GameObject* o : objects) {
            f.world.DestroyImmediate(o);
        }
    }
    Characters(const Characters&) = delete;
    Characters& operator=(const Characters&) = delete;

    void SendOff() {
        for (std::size_t i = 0; i < movements.size(); ++i) {
            MovementController& movement = *movements[i];
            movement.StopMoving();
            (void)movement.NavigationAgent()->Warp(f.legs[i].first);
            if (!movement.MoveToDestination(f.legs[i].second, kSpeedMult, 0)) {
                std::abort();
            }
        }
        // The searches, a few per step, outside the measured frames.
        for (int k = 0; k < 100; ++k) {
            f.Service().Step(0.0f);
        }
    }
    [[nodiscard]] int Moving() const {
        int moving = 0;
        for (const MovementController* movement : movements) {
            moving += movement->Speed() > 0.5f ? 1 : 0;
        }
        return moving;
    }
};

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

struct Crowd {
    Fixture& f;
    dtCrowd* crowd = dtAllocCrowd();
    std::vector<int> ids;

    Crowd(Fixture& fixture, std::size_t count) : f(fixture) {
        crowd->init(kMaxAgents, kRadius, &f.Mesh().DetourMesh());
        const dtObstacleAvoidanceParams avoid = AvoidanceParams();
        crowd->setObstacleAvoidanceParams(0, &avoid);
        ids.assign(count, -1);
    }
    ~Crowd() { dtFreeCrowd(crowd); }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    void SendOff() {
        const dtCrowdAgentParams params = AgentParams();
        const float extents[3] = {NavMesh::SnapHorizontal, NavMesh::SnapVertical,
                                  NavMesh::SnapHorizontal};
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto& [start, target] = f.legs[i];
            if (ids[i] >= 0) {
                crowd->removeAgent(ids[i]);
            }
            const float pos[3] = {start.x, start.y, start.z};
            ids[i] = crowd->addAgent(pos, &params);
            const float to[3] = {target.x, target.y, target.z};
            float nearest[3];
            dtPolyRef ref = 0;
            crowd->getNavMeshQuery()->findNearestPoly(to, extents, crowd->getFilter(0), &ref,
                                                      nearest);
            crowd->requestMoveTarget(ids[i], ref, nearest);
        }
        // The crowd searches a slice per update; it finishes them outside the measure.
        for (int k = 0; k < 1000 && !AllSearched(); ++k) {
            crowd->update(0.0f, nullptr);
        }
    }
    [[nodiscard]] bool AllSearched() const {
        for (int id : ids) {
            if (crowd->getAgent(id)->targetState != DT_CROWDAGENT_TARGET_VALID) {
                return false;
            }
        }
        return true;
    }
    [[nodiscard]] int Moving() const {
        int moving = 0;
        for (int id : ids) {
            const float* v = crowd->getAgent(id)->vel;
            moving += v[0] * v[0] + v[2] * v[2] > 0.25f ? 1 : 0;
        }
        return moving;
    }
};

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Each iteration is one frame of our characters (its time is the
// benchmark's) and one update of the crowd (timed beside it).
void BM_Movement_Frame(benchmark::State& state) {
    Fixture& f = Shared();
    const auto count = static_cast<std::size_t>(state.range(0));
    Characters characters(f, count);
    Crowd crowd(f, count);
    characters.SendOff();
    crowd.SendOff();
    double ours = 0;
    double theirs = 0;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % kFramesPerLeg == 0) {
            characters.SendOff();
            crowd.SendOff();
        }
        const Clock::time_point a = Clock::now();
        f.world.Step(kStep);
        const Clock::time_point b = Clock::now();
        crowd.crowd->update(kStep, nullptr);
        const Clock::time_point c = Clock::now();
        ours += Seconds(a, b);
        theirs += Seconds(b, c);
        state.SetIterationTime(Seconds(a, b));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
    state.counters["crowd_us"] =
        benchmark::Counter(theirs * 1e6 / static_cast<double>(state.iterations()));
    state.counters["vs_crowd"] = theirs > 0 ? ours / theirs : 0;
    state.counters["moving"] = characters.Moving();
    state.counters["crowd_moving"] = crowd.Moving();
}
BENCHMARK(BM_Movement_Frame)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
