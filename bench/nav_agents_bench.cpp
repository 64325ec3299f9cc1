// Cost of one frame of navigation agents: the navigation service's step for N agents walking
// to far destinations on a 100 x 100 m floor with a few pillars, beside Detour's own crowd
// moving the same agents (same mesh, starts, targets, sizes, speeds and avoidance settings)
// to the same targets. All our agents share one avoidance priority, so each one avoids every
// neighbour, as the crowd's agents do; a variant with distinct priorities shows what the
// priority rule saves.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/CrowdBench.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshAgent.h"

namespace {

using namespace engine;
using crowd_bench::Crowd;
using crowd_bench::Fixture;
using crowd_bench::kFramesPerLeg;
using crowd_bench::kStep;

constexpr crowd_bench::AgentShape kShape{0.4f, 2.0f, 3.5f};

Fixture& Shared() {
    static Fixture fixture(kShape.radius);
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
        agent.SetRadius(kShape.radius);
        agent.SetHeight(kShape.height);
        agent.SetSpeed(kShape.speed);
        agent.SetAcceleration(crowd_bench::kAcceleration);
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

void BM_NavAgents_DetourCrowd(benchmark::State& state) {
    Fixture& f = Shared();
    const auto count = static_cast<std::size_t>(state.range(0));
    Crowd crowd(f, count, kShape);
    crowd.SendOff();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % kFramesPerLeg == 0) {
            state.PauseTiming();
            crowd.SendOff();
            state.ResumeTiming();
        }
        crowd.Update(kStep);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
    state.counters["moving"] = crowd.Moving();
}
BENCHMARK(BM_NavAgents_DetourCrowd)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
