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

// Unloads a scene of state.range(0) root objects, after one frame (every
// behaviour started and updating) or before it (every behaviour still waits
// for its Start).
void UnloadScene(benchmark::State& state, bool afterOneFrame) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            Scene& scene = world.CreateScene("level");
            for (int i = 0; i < count; ++i) {
                world.CreateGameObject("o", &scene).AddComponent<Idle>();
            }
            if (afterOneFrame) {
                world.Step(1.0f / 30);
            }
            state.ResumeTiming();
            world.UnloadScene(scene);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_UnloadSceneOfRootObjects(benchmark::State& state) {
    UnloadScene(state, true);
}
BENCHMARK(BM_UnloadSceneOfRootObjects)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Unit(benchmark::kMicrosecond);

void BM_UnloadSceneBeforeItsFirstFrame(benchmark::State& state) {
    UnloadScene(state, false);
}
BENCHMARK(BM_UnloadSceneBeforeItsFirstFrame)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
