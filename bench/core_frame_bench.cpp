// Frame cost of the object model: the base line every later frame-cost
// figure is compared with.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Routine;
using engine::UpdatePhases;
using engine::World;

// The cheapest real update: one float of state per component.
class Trivial : public Behaviour {
public:
    float value = 0;
    UpdatePhases Phases() const override { return UpdatePhases::Update; }

protected:
    void Update() override { value += 1.0f; }
};

void BM_FrameOf10kObjectsWith3Components(benchmark::State& state) {
    World world;
    for (int i = 0; i < 10000; ++i) {
        GameObject& o = world.CreateGameObject("o");
        o.AddComponent<Trivial>();
        o.AddComponent<Trivial>();
        o.AddComponent<Trivial>();
    }
    world.Step(1.0f / 30);  // starts everything
    for (auto _ : state) {
        world.Step(1.0f / 30);
    }
    state.SetItemsProcessed(state.iterations() * 30000);
}
BENCHMARK(BM_FrameOf10kObjectsWith3Components)->Unit(benchmark::kMicrosecond);

class Waiter : public Behaviour {
public:
    UpdatePhases Phases() const override { return UpdatePhases::None; }
    Routine Loop() {
        for (;;) {
            co_await engine::NextFrame();
        }
    }
};

void BM_Resume10kWaitingRoutines(benchmark::State& state) {
    World world;
    GameObject& o = world.CreateGameObject("host");
    auto& host = o.AddComponent<Waiter>();
    for (int i = 0; i < 10000; ++i) {
        host.StartRoutine(host.Loop());
    }
    for (auto _ : state) {
        world.Step(1.0f / 30);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kWaitingRoutines)->Unit(benchmark::kMicrosecond);

// Routines that wait on time and are not yet due: the cost of checking.
class TimedWaiter : public Waiter {
public:
    Routine Sleep() { co_await engine::WaitForSeconds(1e9f); }
};

void BM_Check10kSleepingRoutines(benchmark::State& state) {
    World world;
    GameObject& o = world.CreateGameObject("host");
    auto& host = o.AddComponent<TimedWaiter>();
    for (int i = 0; i < 10000; ++i) {
        host.StartRoutine(host.Sleep());
    }
    for (auto _ : state) {
        world.Step(1.0f / 30);
    }
}
BENCHMARK(BM_Check10kSleepingRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
