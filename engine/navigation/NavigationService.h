#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgentSteering.h"
#include "engine/navigation/NavMeshBuildConfig.h"
#include "engine/navigation/NavMeshBuildInput.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavObstacleCarver.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

enum class NavMeshBuildStatus {
    Built,
    LoadedFromCache,
    // The scene has no NavMeshBuildSettings: no mesh.
    NoSettings,
    // The geometry holds nothing walkable: no mesh (a warning names the scene).
    Empty,
    // An error names the scene; no mesh.
    Failed,
};

// The navigation facility of one world: a mesh per scene that has NavMeshBuildSettings, the
// agents and the carving obstacles. Made on first use by Of(world) (the settings, agent and
// obstacle components ask for it, so a scene that has them finds it listening).
//
// A scene's mesh is built when the scene finishes loading (the scene manager's sceneLoaded
// event: after every Awake and OnEnable of the scene, before any Start), or on request with
// Build; it is dropped when the scene unloads. Building replaces the scene's old mesh, places
// every enabled agent on the new current mesh and carves it with every carving obstacle.
//
// Frame step (Animate: after Update and the routines, before the animators and LateUpdate, so
// agents move with the destinations and velocities written in Update this frame and the
// camera and animations of this frame see where they went): carving obstacles that changed are
// sent to the tile cache, at most kTileRebuildsPerFrame carved tiles are rebuilt, then every
// agent takes one step of the frame's scaled time.
class NavigationService final : public WorldService {
public:
    static constexpr int kTileRebuildsPerFrame = 4;

    explicit NavigationService(World& world);
    ~NavigationService() override;
    NavigationService(const NavigationService&) = delete;
    NavigationService& operator=(const NavigationService&) = delete;

    [[nodiscard]] static NavigationService& Of(World& world);
    // Null when the world (or its service) does not exist.
    [[nodiscard]] static NavigationService* Find(const World* world);
    // The current mesh of the world's service; null when there is no world, service or mesh.
    [[nodiscard]] static NavMeshData* CurrentMeshOf(const World* world);

    // ---- meshes ----
    // Builds the scene's mesh from its NavMeshBuildSettings (the first one found) and the
    // geometry the registered providers give.
    [[nodiscard]] NavMeshBuildStatus Build(Scene& scene);
    // Builds the scene's mesh from the given settings and triangles (tools and tests).
    [[nodiscard]] NavMeshBuildStatus Build(Scene& scene, const NavMeshBuildConfig& config,
                                           NavMeshBuildInput input);
    void Drop(Scene& scene);
    // The mesh queries and agents use: the active scene's, else the first built; null if none.
    [[nodiscard]] NavMeshData* CurrentMesh() const;
    [[nodiscard]] NavMeshData* MeshOf(const Scene& scene) const;
    // Carving obstacles changed and the current mesh has not caught up yet.
    [[nodiscard]] bool UpdatePending() const;

    // Runs the frame's obstacle and agent step for `dt` seconds of scaled time.
    void Step(float dt);

    // ---- for the components ----
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    void AddObstacle(NavMeshObstacle& obstacle);

    void Animate() override;
    void SceneUnloading(Scene& scene) override;

private:
    struct SceneMesh {
        int sceneHandle;
        std::unique_ptr<NavMeshData> mesh;
    };

    void OnSceneLoaded(Scene& scene);
    void Install(Scene& scene, std::unique_ptr<NavMeshData> mesh);
    void SyncObstacles(NavMeshData& mesh);
    [[nodiscard]] NavMeshData* MeshById(int id) const;
    std::vector<NavMeshAgent*> LiveAgents();

    World& world_;
    std::vector<SceneMesh> meshes_;
    std::vector<Ref<NavMeshAgent>> agents_;
    NavObstacleCarver carver_;
    NavAgentSteering steering_;
    // Tells the scene manager's handler whether this service still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
