// Costs of the demo's Level_01 as the headless game runs it: one frame of
// play (every guard with its senses and goals, the devices, the mission),
// the same frame with the level crowded to 200 guards, loading the level
// with and without its cached navigation mesh, and writing and restoring a
// checkpoint of it.
//
// Goals, as shares of a 30 fps frame (33.3 ms): a frame of the level within
// 1% (0.33 ms), the crowded one within 10% (3.3 ms); loading with the cache
// within 100 ms; a checkpoint written within 2 ms and restored within 5 ms.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "bench/ContentLevelBench.h"
#include "engine/core/math/Vector3.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/framework/save/SaveManager.h"

namespace {

// Frames of play before measuring, so that every routine has started and the
// guards walk their routes.
constexpr int kSettleFrames = 60;
// The frames measured: a fixed stretch of play, so that every run measures
// the same game (the guards' reactions change what a frame costs).
constexpr int kPlayFrames = 900;
constexpr int kCrowdFrames = 150;
// The crowded level's guards stand on a lattice of this step (metres) and
// row length around the first guard: the level is small, so they stand a
// little more than a metre apart.
constexpr float kLatticeStep = 1.25f;
constexpr int kLatticeRow = 32;

using bench_level::kFrame;
using bench_level::Level;

bench_level::Environment& Env() {
    return bench_level::Env("stealth-level-bench");
}

// The level (loaded after Env()) played until its routines run; false (and
// the benchmark skipped) when it could not be loaded.
bool Opened(benchmark::State& state, Level& level) {
    if (!level.Loaded()) {
        state.SkipWithError("Level_01 could not be loaded");
        return false;
    }
    level.Play(kSettleFrames);
    return true;
}

void StepFrames(benchmark::State& state, Level& level) {
    for (auto _ : state) {
        level.World().Step(kFrame);
    }
    state.counters["guards"] = static_cast<double>(AIGuardController::Instances().size());
}

void BM_Level01Frame(benchmark::State& state) {
    Env();
    Level level;
    if (Opened(state, level)) {
        StepFrames(state, level);
    }
}
BENCHMARK(BM_Level01Frame)->Unit(benchmark::kMicrosecond)->Iterations(kPlayFrames);

void BM_Level01FrameWith200Guards(benchmark::State& state) {
    Env();
    Level level;
    if (!level.Loaded()) {
        state.SkipWithError("Level_01 could not be loaded");
        return;
    }
    level.Play(1);
    // A lattice around the first guard, 40 m square.
    const auto& guards = AIGuardController::Instances();
    const engine::Vector3 centre =
        guards.empty() ? engine::Vector3::Zero() : guards.front()->GetTransform().Position();
    const bench_level::Lattice lattice{centre + engine::Vector3{-20.0f, 0.0f, -20.0f}, kLatticeStep,
                                       kLatticeStep, kLatticeRow, 4 * 1024};
    if (level.CrowdTo(200, lattice) < 200) {
        state.SkipWithError("the navigation mesh has no room for 200 guards");
        return;
    }
    if (Opened(state, level)) {
        StepFrames(state, level);
    }
}
BENCHMARK(BM_Level01FrameWith200Guards)->Unit(benchmark::kMicrosecond)->Iterations(kCrowdFrames);

// Loading the level and its first frame; `cached` keeps the navigation mesh
// the first load wrote, otherwise each load builds it afresh.
void LoadLevel(benchmark::State& state, bool cached) {
    Env().ForgetNavigationCache();
    if (cached) {
        Level first;
        if (!first.Loaded()) {
            state.SkipWithError("Level_01 could not be loaded");
            return;
        }
    }
    for (auto _ : state) {
        if (!cached) {
            state.PauseTiming();
            Env().ForgetNavigationCache();
            state.ResumeTiming();
        }
        std::optional<Level> level;
        level.emplace();
        if (!level->Loaded()) {
            state.SkipWithError("Level_01 could not be loaded");
            break;
        }
        level->World().Step(kFrame);
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
}

void BM_Level01LoadCached(benchmark::State& state) {
    LoadLevel(state, true);
}
BENCHMARK(BM_Level01LoadCached)->Unit(benchmark::kMillisecond);

void BM_Level01LoadUncached(benchmark::State& state) {
    LoadLevel(state, false);
}
BENCHMARK(BM_Level01LoadUncached)->Unit(benchmark::kMillisecond);

std::vector<std::byte> SaveCheckpoint() {
    engine::BinaryWriter writer;
    if (!Ostrel::GameSave::SaveManager::SerializeScene(writer).Ok()) {
        return {};
    }
    return writer.TakeBytes();
}

void BM_Level01SaveCheckpoint(benchmark::State& state) {
    Env();
    Level level;
    if (!Opened(state, level)) {
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::byte> saved = SaveCheckpoint();
        bytes = saved.size();
        benchmark::DoNotOptimize(saved.data());
    }
    if (bytes == 0) {
        state.SkipWithError("the checkpoint could not be written");
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Level01SaveCheckpoint)->Unit(benchmark::kMicrosecond);

void BM_Level01RestoreCheckpoint(benchmark::State& state) {
    Env();
    Level level;
    if (!Opened(state, level)) {
        return;
    }
    const std::vector<std::byte> saved = SaveCheckpoint();
    if (saved.empty()) {
        state.SkipWithError("the checkpoint could not be written");
        return;
    }
    for (auto _ : state) {
        engine::BinaryReader reader(saved, "save_1.data");
        if (!Ostrel::GameSave::SaveManager::DeserializeScene(reader).Ok()) {
            state.SkipWithError("the checkpoint could not be restored");
            break;
        }
    }
}
BENCHMARK(BM_Level01RestoreCheckpoint)->Unit(benchmark::kMicrosecond);

}  // namespace
