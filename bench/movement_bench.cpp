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

#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/CrowdBench.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/MovementController.h"

namespace {

using namespace engine;
using crowd_bench::Crowd;
using crowd_bench::Fixture;
using crowd_bench::kFramesPerLeg;
using crowd_bench::kStep;
using Ostrel::CharacterController;
using Ostrel::Character::MovementController;
using Clock = std::chrono::steady_clock;

// MovementSpeed 1.75 m/s at a speed factor of 2.
constexpr float kSpeedMult = 2.0f;
constexpr crowd_bench::AgentShape kShape{0.3f, 1.8f, 1.75f * kSpeedMult};

// The game refuses a move whose path falls short of its point (the search
// may run out of nodes on a long way): only legs it accepts are used.
bool Complete(const crowd_bench::Leg& leg) {
    NavMeshPath path;
    return NavMesh::CalculatePath(leg.first, leg.second, NavMesh::AllAreas, path) &&
           path.Status() == NavMeshPathStatus::PathComplete;
}

Fixture& Shared() {
    static Fixture fixture(kShape.radius, Complete);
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
            agent.SetRadius(kShape.radius);
            agent.SetHeight(kShape.height);
            agent.SetAcceleration(crowd_bench::kAcceleration);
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

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Each iteration is one frame of our characters (its time is the
// benchmark's) and one update of the crowd (timed beside it).
void BM_Movement_Frame(benchmark::State& state) {
    Fixture& f = Shared();
    const auto count = static_cast<std::size_t>(state.range(0));
    Characters characters(f, count);
    Crowd crowd(f, count, kShape);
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
        crowd.Update(kStep);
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
