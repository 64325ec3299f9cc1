// Costs of one noise in the demo's Level_01: a shot that both guards hear
// (a straight distance, a mesh sample and a walking-distance query each),
// the same shot among 50 guards, and a noise that nobody is in range of
// (only the straight distances).
//
// Goal: a heard noise within 1% of a 30 fps frame (0.33 ms) with the level's
// guards, within 10% (3.3 ms) among 50.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/ContentLevelBench.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/security/SonicManager.h"
#include "game/ai/sensors/SonicSensor.h"
#include "game/characters/character/CharacterController.h"

namespace {

constexpr int kSettleFrames = 30;
// Where the copies of the first guard stand, in the level's open middle.
const bench_level::Lattice kCrowd{{-9.0f, 0.0f, -4.0f}, 2.0f, 1.5f, 10, 400};

// Level_01 played for a second with `guards` guards in all; false (and the
// benchmark skipped) when it could not be loaded or has no player.
bool Opened(benchmark::State& state, bench_level::Level& level, std::size_t guards) {
    if (level.Loaded()) {
        level.Play(1);
        (void)level.CrowdTo(guards, kCrowd);
        level.Play(kSettleFrames);
    }
    if (!level.Loaded() || Ostrel::CharacterController::LocalPlayer() == nullptr) {
        state.SkipWithError("Level_01 could not be loaded");
        return false;
    }
    return true;
}

// One shot of the player per iteration; the guards' hearing is emptied
// between shots so that every one is heard alike.
void Shots(benchmark::State& state, std::size_t guards, bool inRange) {
    bench_level::Env("stealth-noise-bench");
    bench_level::Level level;
    if (!Opened(state, level, guards)) {
        return;
    }
    Ostrel::CharacterController& player = *Ostrel::CharacterController::LocalPlayer();
    // GuardGunNoise reaches 20 m; out of range is the far corner beyond it.
    const SonicEvent kind = inRange ? SonicEvent::GuardGunNoise : SonicEvent::PlayerWalk;
    for (auto _ : state) {
        SonicManager::EmitNoise(player.GetGameObject(), kind);
        state.PauseTiming();
        for (AIGuardController* guard : AIGuardController::Instances()) {
            if (auto* hearing = guard->SonicSensor()) {
                hearing->NoiseRegister = 0.0f;
            }
        }
        state.ResumeTiming();
    }
    state.counters["guards"] = static_cast<double>(AIGuardController::Instances().size());
}

void BM_ShotHeardByTheLevelsGuards(benchmark::State& state) {
    Shots(state, 0, true);
}
BENCHMARK(BM_ShotHeardByTheLevelsGuards)->Unit(benchmark::kMicrosecond);

void BM_ShotHeardByFiftyGuards(benchmark::State& state) {
    Shots(state, 50, true);
}
BENCHMARK(BM_ShotHeardByFiftyGuards)->Unit(benchmark::kMicrosecond);

void BM_StepOutOfEveryonesRangeAmongFiftyGuards(benchmark::State& state) {
    Shots(state, 50, false);
}
BENCHMARK(BM_StepOutOfEveryonesRangeAmongFiftyGuards)->Unit(benchmark::kMicrosecond);

}  // namespace
