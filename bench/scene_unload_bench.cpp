// Cost of unloading a scene of many root objects, each with one running
// behaviour. The time per object (items/s) must stay flat as the count grows.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Scene;
using engine::UpdatePhases;
using engine::World;

class Idle : public Behaviour {
public:
    UpdatePhases Phases() const override { return UpdatePhases::Update; }

protected:
    void Update() override {}
};

void BM_UnloadSceneOfRootObjects(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            Scene& scene = world.CreateScene("level");
            for (int i = 0; i < count; ++i) {
                world.CreateGameObject("o", &scene).AddComponent<Idle>();
            }
            world.Step(1.0f / 30);  // every behaviour started and updating
            state.ResumeTiming();
            world.UnloadScene(scene);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UnloadSceneOfRootObjects)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Unit(benchmark::kMicrosecond);

// The same scene unloaded before its first frame: every behaviour still
// waits for its Start.
void BM_UnloadSceneBeforeItsFirstFrame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            Scene& scene = world.CreateScene("level");
            for (int i = 0; i < count; ++i) {
                world.CreateGameObject("o", &scene).AddComponent<Idle>();
            }
            state.ResumeTiming();
            world.UnloadScene(scene);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UnloadSceneBeforeItsFirstFrame)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
