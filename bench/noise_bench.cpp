// Costs of one noise in the demo's Level_01: a shot that both guards hear
// (a straight distance, a mesh sample and a walking-distance query each),
// the same shot among 50 guards, and a noise that nobody is in range of
// (only the straight distances).
//
// Goal: a heard noise within 1% of a 30 fps frame (0.33 ms) with the level's
// guards, within 10% (3.3 ms) among 50.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/platform/Application.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StandardServices.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/security/SonicManager.h"
#include "game/ai/sensors/SonicSensor.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/save/SaveManager.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kSettleFrames = 30;

// The content's resources, a data folder of its own, quiet logs.
class Environment {
public:
    Environment() {
        std::error_code error;
        data_ = fs::temp_directory_path(error) / "stealth-noise-bench";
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

private:
    fs::path data_;
};

Environment& Env() {
    static Environment environment;
    return environment;
}

// Level_01 loaded and played for a second; `guards` guards in all (copies of
// its first one on a lattice around it).
class Level {
public:
    explicit Level(std::size_t guards) {
        ApplicationManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
        engine::InstallStandardServices(world_);
        auto& scenes = engine::SceneManager::Of(world_);
        loaded_ =
            scenes.LoadBuildList(STEALTH_CONTENT_DIR) && scenes.LoadScene("Level_01") != nullptr;
        ApplicationManager::FinishLoadScene = true;
        if (!loaded_) {
            return;
        }
        world_.Step(kFrame);
        Crowd(guards);
        for (int i = 0; i < kSettleFrames; ++i) {
            world_.Step(kFrame);
        }
    }
    ~Level() {
        ApplicationManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
    }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    [[nodiscard]] bool Loaded() const {
        return loaded_ && Ostrel::CharacterController::LocalPlayer() != nullptr;
    }

private:
    void Crowd(std::size_t total) {
        const auto& guards = AIGuardController::Instances();
        if (guards.empty()) {
            return;
        }
        engine::GameObject& original = guards.front()->GetGameObject();
        for (int i = 0; AIGuardController::Instances().size() < total && i < 400; ++i) {
            const engine::Vector3 wanted{-9.0f + static_cast<float>(i % 10) * 2.0f, 0.0f,
                                         -4.0f + static_cast<float>(i / 10) * 1.5f};
            engine::NavMeshHit hit;
            if (engine::NavMesh::SamplePosition(wanted, hit, 0.5f, engine::NavMesh::AllAreas)) {
                (void)engine::Instantiate(original, hit.position,
                                          original.GetTransform().Rotation());
            }
        }
    }

    engine::World world_;
    bool loaded_ = false;
};

// One shot of the player per iteration; the guards' hearing is emptied
// between shots so that every one is heard alike.
void Shots(benchmark::State& state, std::size_t guards, bool inRange) {
    Env();
    Level level(guards);
    if (!level.Loaded()) {
        state.SkipWithError("Level_01 could not be loaded");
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
