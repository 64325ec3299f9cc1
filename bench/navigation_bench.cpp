// Cost of the navigation layer: path queries and one frame of moving agents on a 100 x 100 m
// mesh, each beside the same work done directly with Detour on the same mesh, so that the
// ratio of the two pairs is the overhead of our layer.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <memory>
#include <vector>

#include "bench/CrowdBench.h"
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

// The pairs double as agent routes: agent i takes pair i, so this must stay at or above kAgents.
constexpr int kQueries = 1000;
constexpr int kAgents = 200;
// At the 3.5 m/s given to the crowd, the 150 frames between send-offs last 5 s and cover at most
// 17.5 m, short of the 30 m that every pair is apart.
constexpr float kStep = 1.0f / 30.0f;
// Agents are sent off again this often, before any of them can arrive.
constexpr int kFramesPerLeg = 150;

Bounds Box(const Vector3& min, const Vector3& max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

// A 100 x 100 m floor cut into rooms by walls every 10 m, each wall with two 2 m doorways per
// room, and a pillar in every room.
NavMeshBuildInput Level() {
    NavMeshBuildInput input;
    // The slab is 0.2 m thick with its top at y = 0, the height at which the fixture samples its
    // points.
    input.AddBox(Box({0, -0.2f, 0}, {100, 0, 100}));
    for (int i = 1; i < 10; ++i) {
        // i runs from 1 to 9, so walls stand between rooms and the outer edge of the floor has
        // none.
        const float at = 10.0f * static_cast<float>(i);
        for (int j = 0; j < 10; ++j) {
            const float from = 10.0f * static_cast<float>(j);
            // For the stretch from 20 to 30 the walls fill 20-22 and 24-28, which leaves the
            // doorways 22-24 and 28-30.
            for (const auto& [a, b] : {std::pair{from, from + 2}, std::pair{from + 4, from + 8}}) {
                // Each span is used twice, once for a wall 0.4 m thick at a fixed x and once with
                // the axes swapped, so both directions get the same doorways.
                input.AddBox(Box({at - 0.2f, 0, a}, {at + 0.2f, 2.5f, b}));
                input.AddBox(Box({a, 0, at - 0.2f}, {b, 2.5f, at + 0.2f}));
            }
        }
    }
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            // The pillar stands off the room's middle: in the room from 20 to 30 its centre is at
            // 26 and it covers 25.5 to 26.5.
            const Vector3 c(10.0f * static_cast<float>(i) + 6, 0,
                            10.0f * static_cast<float>(j) + 6);
            input.AddBox(Box(c - Vector3(0.5f, 0, 0.5f), c + Vector3(0.5f, 2.5f, 0.5f)));
        }
    }
    return input;
}

// One world with the level's mesh, kept for the whole program (building it takes a while).
struct Fixture {
    World world;
    // This initializer uses the world, so the world has to stay declared above it.
    Scene& scene = world.CreateScene("Bench");
    // Start and target points, already snapped to the mesh. All four benchmarks read them, which
    // keeps the two sides of each comparison on the same routes.
    std::vector<std::pair<Vector3, Vector3>> pairs;

    Fixture() {
        Debug::SetConsoleEnabled(false);
        NavMeshBuildConfig config;
        // The same radius as the agents get in both frame benchmarks, so the mesh fits their size.
        config.agentRadius = 0.4f;
        // Without a mesh no benchmark here can run, and Mesh() relies on one being there.
        if (NavigationService::Of(world).Build(scene, config, Level()) !=
            NavMeshBuildStatus::Built) {
            std::abort();
        }
        // The fixed seed gives the same pairs on every run, so results can be compared between
        // runs.
        Random random(7);
        // Rejected draws are simply repeated: the loop ends only when kQueries pairs have passed
        // the test.
        while (pairs.size() < kQueries) {
            NavMeshHit a;
            NavMeshHit b;
            const Vector3 p(random.Range(1.0f, 99.0f), 0, random.Range(1.0f, 99.0f));
            const Vector3 q(random.Range(1.0f, 99.0f), 0, random.Range(1.0f, 99.0f));
            // Both ends must have mesh within 1 m, and they must lie over 30 m apart in a straight
            // line, so a route has to cross several 10 m rooms. The snapped positions are stored,
            // not the drawn ones.
            if (NavMesh::SamplePosition(p, a, 1, NavMesh::AllAreas) &&
                NavMesh::SamplePosition(q, b, 1, NavMesh::AllAreas) &&
                Vector3::Distance(a.position, b.position) > 30) {
                pairs.emplace_back(a.position, b.position);
            }
        }
    }
    NavMeshData& Mesh() { return *NavigationService::Of(world).CurrentMesh(); }
};

Fixture& Shared() {
    // Built on the first call and kept, because the library may call a benchmark function several
    // times while it settles on an iteration count. The world is therefore shared, and whatever a
    // benchmark adds to it must be removed again.
    static Fixture fixture;
    return fixture;
}

void BM_PathQueries_Engine(benchmark::State& state) {
    Fixture& f = Shared();
    NavMeshPath path;
    std::size_t corners = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : f.pairs) {
            // The result goes to DoNotOptimize so that the compiler can't drop the call.
            benchmark::DoNotOptimize(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
            corners += path.Corners().size();
        }
    }
    // An iteration is 1,000 queries, so its time in milliseconds reads as microseconds per query.
    state.SetItemsProcessed(state.iterations() * kQueries);
    // Comparing this with the Detour benchmark's counter shows whether both sides produce paths of
    // similar detail.
    state.counters["corners/query"] =
        static_cast<double>(corners) / static_cast<double>(state.iterations() * kQueries);
}
BENCHMARK(BM_PathQueries_Engine)->Unit(benchmark::kMillisecond);

// The same work straight on Detour: snap both ends, search, straighten.
void BM_PathQueries_Detour(benchmark::State& state) {
    Fixture& f = Shared();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // The second argument is the size of the search's node pool; a search that uses it up returns
    // only a partial path.
    query->init(&f.Mesh().DetourMesh(), 8192);
    dtQueryFilter filter;
    // Half sizes of the search box, taken from the layer's own constants so that both sides snap
    // over the same distance.
    const float extents[3] = {NavMesh::SnapHorizontal, NavMesh::SnapVertical,
                              NavMesh::SnapHorizontal};
    // Allocated once, outside the timed loop. The sizes must match the limits passed below: 1024
    // polygons and 256 corners of three floats each.
    std::vector<dtPolyRef> polys(1024);
    std::vector<float> straight(256 * 3);
    std::size_t corners = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : f.pairs) {
            const float s[3] = {from.x, from.y, from.z};
            const float e[3] = {to.x, to.y, to.z};
            float sp[3];
            float ep[3];
            dtPolyRef sr = 0;
            dtPolyRef er = 0;
            // The ends are on the mesh already, but findPath also needs the polygon each one lies
            // in.
            query->findNearestPoly(s, extents, &filter, &sr, sp);
            query->findNearestPoly(e, extents, &filter, &er, ep);
            int n = 0;
            // This gives only the chain of polygons from start to end; the corners come from the
            // next call.
            query->findPath(sr, er, sp, ep, &filter, polys.data(), &n, 1024);
            int count = 0;
            // The null arguments skip the per-corner flags and polygons, as only the points are
            // wanted. The count includes the start and end points.
            query->findStraightPath(sp, ep, polys.data(), n, straight.data(), nullptr, nullptr,
                                    &count, 256, 0);
            corners += static_cast<std::size_t>(count);
        }
    }
    dtFreeNavMeshQuery(query);
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["corners/query"] =
        static_cast<double>(corners) / static_cast<double>(state.iterations() * kQueries);
}
BENCHMARK(BM_PathQueries_Detour)->Unit(benchmark::kMillisecond);

void BM_AgentFrame_Engine(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        GameObject& o = f.world.CreateGameObject("Agent", &f.scene);
        o.GetTransform().SetPosition(f.pairs[static_cast<std::size_t>(i)].first);
        agents.push_back(&o.AddComponent<NavMeshAgent>());
        agents.back()->SetRadius(0.4f);
        // With 200 agents each priority from 0 to 99 is held by two of them, for example agents 0
        // and 100.
        agents.back()->SetAvoidancePriority(i % 100);
    }
    // Warping everyone back to their own start makes each leg repeat the same routes.
    const auto sendOff = [&] {
        for (int i = 0; i < kAgents; ++i) {
            const auto& [from, to] = f.pairs[static_cast<std::size_t>(i)];
            (void)agents[static_cast<std::size_t>(i)]->Warp(from);
            (void)agents[static_cast<std::size_t>(i)]->SetDestination(to);
        }
        f.world.Step(kStep);  // the searches, outside the measured frames
    };
    sendOff();
    int frame = 0;
    for (auto _ : state) {
        f.world.Step(kStep);
        // The count is raised first, so the agents are sent off again after frames 150, 300 and so
        // on, with the timer stopped.
        if (++frame % kFramesPerLeg == 0) {
            state.PauseTiming();
            sendOff();
            state.ResumeTiming();
        }
    }
    int moving = 0;
    for (NavMeshAgent* agent : agents) {
        // The velocity has to be read before the next line destroys the agent's object.
        moving += agent->Velocity().Magnitude() > 0.5f ? 1 : 0;
        // The world outlives this call, so agents left behind would be stepped in later runs too.
        f.world.DestroyImmediate(&agent->GetGameObject());
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
    state.counters["moving"] = moving;
}
BENCHMARK(BM_AgentFrame_Engine)->Unit(benchmark::kMicrosecond);

// The same agents through Detour's own crowd, with the same avoidance settings.
void BM_AgentFrame_Detour(benchmark::State& state) {
    Fixture& f = Shared();
    dtCrowd* crowd = dtAllocCrowd();
    // Room for kAgents agents, none with a radius above 0.4 m.
    crowd->init(kAgents, 0.4f, &f.Mesh().DetourMesh());
    const dtObstacleAvoidanceParams avoid = crowd_bench::AvoidanceParams();
    // Agents choose one of the crowd's avoidance sets by index; this fills set 0.
    crowd->setObstacleAvoidanceParams(0, &avoid);
    const dtCrowdAgentParams params = crowd_bench::AgentParams({0.4f, 2.0f, 3.5f});
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    const float extents[3] = {NavMesh::SnapHorizontal, NavMesh::SnapVertical,
                              NavMesh::SnapHorizontal};
    std::vector<int> ids;
    for (int i = 0; i < kAgents; ++i) {
        const Vector3& p = f.pairs[static_cast<std::size_t>(i)].first;
        const float pos[3] = {p.x, p.y, p.z};
        ids.push_back(crowd->addAgent(pos, &params));
    }
    const auto sendOff = [&] {
        for (int i = 0; i < kAgents; ++i) {
            const auto& [from, to] = f.pairs[static_cast<std::size_t>(i)];
            // Removing and adding the agent puts it back on its start with no old velocity or
            // path. The new id may differ from the old one, so it is stored again.
            crowd->removeAgent(ids[static_cast<std::size_t>(i)]);
            const float pos[3] = {from.x, from.y, from.z};
            ids[static_cast<std::size_t>(i)] = crowd->addAgent(pos, &params);
            const float target[3] = {to.x, to.y, to.z};
            float nearest[3];
            dtPolyRef ref = 0;
            // A move request needs a polygon and a point on it, not just a position.
            query->findNearestPoly(target, extents, crowd->getFilter(0), &ref, nearest);
            crowd->requestMoveTarget(ids[static_cast<std::size_t>(i)], ref, nearest);
        }
        // The crowd searches a slice per update; let it finish them outside the measure.
        for (int k = 0; k < 60; ++k) {
            // Steps of zero length let the path searches advance while the agents get no time to
            // walk.
            crowd->update(0.0f, nullptr);
        }
    };
    sendOff();
    int frame = 0;
    for (auto _ : state) {
        crowd->update(kStep, nullptr);
        if (++frame % kFramesPerLeg == 0) {
            state.PauseTiming();
            sendOff();
            state.ResumeTiming();
        }
    }
    int moving = 0;
    for (int id : ids) {
        const float* v = crowd->getAgent(id)->vel;
        // Compares squares to spare the root: 0.25 is 0.5 m/s squared, the engine benchmark's
        // threshold. Only horizontal speed counts here.
        moving += v[0] * v[0] + v[2] * v[2] > 0.25f ? 1 : 0;
    }
    // Comes after the velocities are read, as getAgent points into the crowd's own memory.
    dtFreeCrowd(crowd);
    state.SetItemsProcessed(state.iterations() * kAgents);
    state.counters["moving"] = moving;
}
BENCHMARK(BM_AgentFrame_Detour)->Unit(benchmark::kMicrosecond);

}  // namespace
