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

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/platform/Application.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "engine/services/StandardServices.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/save/SaveManager.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 30.0f;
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

// The process-wide settings a level needs: the content's resources and a
// data folder of its own (the navigation cache is written there), quiet logs.
class Environment {
public:
    Environment() {
        std::error_code error;
        data_ = fs::temp_directory_path(error) / "stealth-level-bench";
        fs::remove_all(data_, error);
        fs::create_directories(data_, error);
        engine::Resources::SetRoot(fs::path(STEALTH_CONTENT_DIR) / "resources");
        engine::Application::SetPersistentDataPath(data_.string());
        engine::Debug::SetConsoleLevel(engine::LogLevel::Error);
    }
    ~Environment() {
        std::error_code error;
        fs::remove_all(data_, error);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // Removes the level's cached navigation mesh, if it has one.
    void ForgetNavigationCache() const {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(data_, error)) {
            if (entry.path().extension() == ".navmesh") {
                fs::remove(entry.path(), error);
            }
        }
    }

private:
    fs::path data_;
};

Environment& Env() {
    static Environment environment;
    return environment;
}

// Level_01 loaded into a world of its own, as the game opens it.
class Level {
public:
    Level() {
        ApplicationManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
        engine::InstallStandardServices(world_);
        auto& scenes = engine::SceneManager::Of(world_);
        loaded_ =
            scenes.LoadBuildList(STEALTH_CONTENT_DIR) && scenes.LoadScene("Level_01") != nullptr;
        ApplicationManager::FinishLoadScene = true;
    }
    ~Level() {
        ApplicationManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
    }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    [[nodiscard]] bool Loaded() const { return loaded_; }
    engine::World& World() { return world_; }

    void Settle() {
        for (int i = 0; i < kSettleFrames; ++i) {
            world_.Step(kFrame);
        }
    }

    // Copies of the level's first guard, placed on the navigation mesh on a
    // lattice around it (one per free lattice point), until the level holds `total` guards (fewer
    // when the mesh has no room). Returns the guards the level then holds.
    std::size_t CrowdTo(std::size_t total) {
        const auto& guards = AIGuardController::Instances();
        if (guards.empty()) {
            return 0;
        }
        engine::GameObject& original = guards.front()->GetGameObject();
        const engine::Vector3 centre = original.GetTransform().Position();
        for (int i = 0; AIGuardController::Instances().size() < total && i < 4 * 1024; ++i) {
            const engine::Vector3 wanted{
                centre.x - 20.0f + static_cast<float>(i % kLatticeRow) * kLatticeStep, centre.y,
                centre.z - 20.0f + static_cast<float>(i / kLatticeRow) * kLatticeStep};
            engine::NavMeshHit hit;
            if (engine::NavMesh::SamplePosition(wanted, hit, 0.5f, engine::NavMesh::AllAreas)) {
                (void)engine::Instantiate(original, hit.position,
                                          original.GetTransform().Rotation());
            }
        }
        return AIGuardController::Instances().size();
    }

private:
    engine::World world_;
    bool loaded_ = false;
};

void StepFrames(benchmark::State& state, Level& level) {
    for (auto _ : state) {
        level.World().Step(kFrame);
    }
    state.counters["guards"] = static_cast<double>(AIGuardController::Instances().size());
}

void BM_Level01Frame(benchmark::State& state) {
    Env();
    Level level;
    if (!level.Loaded()) {
        state.SkipWithError("Level_01 could not be loaded");
        return;
    }
    level.Settle();
    StepFrames(state, level);
}
BENCHMARK(BM_Level01Frame)->Unit(benchmark::kMicrosecond)->Iterations(kPlayFrames);

void BM_Level01FrameWith200Guards(benchmark::State& state) {
    Env();
    Level level;
    if (!level.Loaded()) {
        state.SkipWithError("Level_01 could not be loaded");
        return;
    }
    level.World().Step(kFrame);
    if (level.CrowdTo(200) < 200) {
        state.SkipWithError("the navigation mesh has no room for 200 guards");
        return;
    }
    level.Settle();
    StepFrames(state, level);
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
    if (!level.Loaded()) {
        state.SkipWithError("Level_01 could not be loaded");
        return;
    }
    level.Settle();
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
    if (!level.Loaded()) {
        state.SkipWithError("Level_01 could not be loaded");
        return;
    }
    level.Settle();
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
