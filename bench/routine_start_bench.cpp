// Cost of starting many routines on one behaviour. Every routine stays
// suspended, so the behaviour's list of handles holds all of them; the time
// per routine (items/s) must stay flat as the count grows.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Routine;
using engine::UpdatePhases;
using engine::World;

class Host : public Behaviour {
public:
    UpdatePhases Phases() const override { return UpdatePhases::None; }
    Routine Wait() { co_await engine::WaitForSeconds(1000.0f); }
};

void BM_StartRoutinesOnOneBehaviour(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            auto& host = world.CreateGameObject("host").AddComponent<Host>();
            state.ResumeTiming();
            for (int i = 0; i < count; ++i) {
                host.StartRoutine(host.Wait());
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StartRoutinesOnOneBehaviour)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Unit(benchmark::kMicrosecond);

// Stopping all of them again: one pass over the behaviour's handles.
void BM_StopAllRoutinesOfOneBehaviour(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            auto& host = world.CreateGameObject("host").AddComponent<Host>();
            for (int i = 0; i < count; ++i) {
                host.StartRoutine(host.Wait());
            }
            state.ResumeTiming();
            host.StopAllRoutines();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StopAllRoutinesOfOneBehaviour)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
