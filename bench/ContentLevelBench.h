#pragma once

// What the benchmarks of the demo's levels share: the process-wide settings
// a level needs (the content's resources, a data folder of the program's
// own, quiet logs) and Level_01 loaded into a world of its own as the game
// opens it, optionally crowded with copies of its first guard. Header only:
// each benchmark program is one source file.

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/math/Vector3.h"
#include "engine/navigation/NavMesh.h"
#include "engine/platform/Application.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StandardServices.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/save/SaveManager.h"

namespace bench_level {

constexpr float kFrame = 1.0f / 30.0f;

// The settings, made once per program (the first call names the data
// folder under the system's temporary folder); the folder goes at exit.
class Environment {
public:
    explicit Environment(const std::string& folder) {
        std::error_code error;
        data_ = std::filesystem::temp_directory_path(error) / folder;
        std::filesystem::remove_all(data_, error);
        std::filesystem::create_directories(data_, error);
        engine::Resources::SetRoot(std::filesystem::path(STEALTH_CONTENT_DIR) / "resources");
        engine::Application::SetPersistentDataPath(data_.string());
        engine::Debug::SetConsoleLevel(engine::LogLevel::Error);
    }
    ~Environment() {
        std::error_code error;
        std::filesystem::remove_all(data_, error);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // Removes the level's cached navigation mesh, if it has one.
    void ForgetNavigationCache() const {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(data_, error)) {
            if (entry.path().extension() == ".navmesh") {
                std::filesystem::remove(entry.path(), error);
            }
        }
    }

private:
    std::filesystem::path data_;
};

inline Environment& Env(const std::string& folder) {
    static Environment environment(folder);
    return environment;
}

// Where copies of a guard may stand: points origin + (i % row * stepX, 0,
// i / row * stepZ) for i below `tries`, each snapped to the mesh within
// 0.5 m (a point off the mesh is passed over).
struct Lattice {
    engine::Vector3 origin;
    float stepX = 1.0f;
    float stepZ = 1.0f;
    int row = 1;
    int tries = 0;
};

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

    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            world_.Step(kFrame);
        }
    }

    // Copies of the level's first guard on the lattice's free points, until
    // the level holds `total` guards (fewer when the mesh has no room).
    // Returns the guards the level then holds.
    std::size_t CrowdTo(std::size_t total, const Lattice& lattice) {
        const auto& guards = AIGuardController::Instances();
        if (guards.empty()) {
            return 0;
        }
        engine::GameObject& original = guards.front()->GetGameObject();
        for (int i = 0; AIGuardController::Instances().size() < total && i < lattice.tries; ++i) {
            const engine::Vector3 wanted{
                lattice.origin.x + static_cast<float>(i % lattice.row) * lattice.stepX,
                lattice.origin.y,
                lattice.origin.z + static_cast<float>(i / lattice.row) * lattice.stepZ};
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

}  // namespace bench_level
