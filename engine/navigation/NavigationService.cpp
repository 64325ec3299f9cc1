/*
 * Owns the navigation meshes of a world's loaded scenes and drives obstacles and agents over the
 * current one. A build turns settings and collected geometry into tiles, from the cache or the
 * builder, makes a mesh of them and installs it in place of the scene's old one. Each frame then
 * sends obstacle changes to the current mesh, lets it rebuild some tiles and steps the agents.
 * Agents refer to a mesh by id, so code that destroys a mesh first detaches the live agents still
 * on it.
 */
#include "engine/navigation/NavigationService.h"

#include <algorithm>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavAgentPaths.h"
#include "engine/navigation/NavAgentState.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSources.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {

// The scene's first build settings on an active object, or null.
NavMeshBuildSettings* SettingsOf(const Scene& scene) {
    std::vector<NavMeshBuildSettings*> found;
    for (GameObject* root : scene.GetRootGameObjects()) {
        root->GetComponentsInChildren(found);
    }
    if (found.size() > 1) {
        Debug::LogWarningFormat(
            "Scene '{0}' has {1} navigation build settings; the one on '{2}' is used", scene.Name(),
            found.size(), found.front()->Name());
    }
    return found.empty() ? nullptr : found.front();
}

// The layers for `config` and `input`, from the cache when it holds them, else built (and
// then written to the cache). The grid is planned once; the cache is checked against it.
NavMeshBuildStatus MakeTiles(const NavMeshBuildConfig& config, const NavMeshBuildInput& input,
                             const std::string& owner, NavMeshTileSet& tiles) {
    const std::optional<std::filesystem::path> cacheFile = NavMeshCache::PathFor(config, owner);
    // Planning has to come before the cache read, because Read checks the file against the grid
    // that Plan leaves in `tiles`.
    if (!NavMeshBuilder::Plan(config, input, owner, tiles)) {
        return NavMeshBuildStatus::Failed;
    }
    // A file that loads but holds no layers does not count as a hit. Control goes on to Build,
    // whose result then decides between Failed, Empty and Built.
    if (cacheFile && NavMeshCache::Read(*cacheFile, tiles) == NavMeshCacheRead::Loaded &&
        !tiles.layers.empty()) {
        return NavMeshBuildStatus::LoadedFromCache;
    }
    switch (NavMeshBuilder::Build(config, input, owner, tiles)) {
        case NavMeshBuildResult::Failed:
            return NavMeshBuildStatus::Failed;
        case NavMeshBuildResult::Empty:
            Debug::LogWarningFormat(
                "Scene '{0}' has navigation build settings but nothing walkable", owner);
            return NavMeshBuildStatus::Empty;
        case NavMeshBuildResult::Built:
            break;
    }
    // Failed and Empty have returned by now, so only a mesh with something walkable is written.
    // The result of the write is ignored: the tiles in memory are good either way, and the next
    // load simply builds again.
    if (cacheFile) {
        (void)NavMeshCache::Write(*cacheFile, tiles);
    }
    return NavMeshBuildStatus::Built;
}

}  // namespace

NavigationService::NavigationService(World& world) : world_(world) {
    // The handler captures a weak pointer because a shared copy would itself keep the flag alive,
    // and the check would then pass even after the service is gone. The flag is tested before
    // `this` is used.
    std::weak_ptr<bool> alive = alive_;
    SceneManager::Of(world).sceneLoaded.Add([this, alive](Scene& scene, LoadSceneMode) {
        if (!alive.expired()) {
            OnSceneLoaded(scene);
        }
    });
}

NavigationService::~NavigationService() = default;

NavigationService& NavigationService::Of(World& world) {
    if (auto* existing = world.GetService<NavigationService>()) {
        return *existing;
    }
    return world.AddService<NavigationService>(world);
}

NavigationService* NavigationService::Find(const World* world) {
    return world ? world->GetService<NavigationService>() : nullptr;
}

NavMeshData* NavigationService::CurrentMeshOf(const World* world) {
    const NavigationService* service = Find(world);
    return service ? service->CurrentMesh() : nullptr;
}

// ---- meshes ----

void NavigationService::OnSceneLoaded(Scene& scene) {
    if (SettingsOf(scene) != nullptr) {
        (void)Build(scene);
    }
}

NavMeshBuildStatus NavigationService::Build(Scene& scene) {
    const NavMeshBuildSettings* settings = SettingsOf(scene);
    // This returns before anything is dropped, so a mesh installed earlier through the other
    // overload, with settings given directly, stays in place.
    if (settings == nullptr) {
        return NavMeshBuildStatus::NoSettings;
    }
    const NavMeshBuildConfig config = settings->Config().Validated(scene.Name());
    NavMeshBuildInput input;
    // Providers read the validated settings (the included layers among them).
    NavMeshSources::Collect(scene, config, input);
    return Build(scene, config, std::move(input));
}

NavMeshBuildStatus NavigationService::Build(Scene& scene, const NavMeshBuildConfig& config,
                                            NavMeshBuildInput input) {
    // Settings that came through Build(scene) are valid already; checking again is silent.
    const NavMeshBuildConfig valid = config.Validated(scene.Name());
    input.Sanitize(scene.Name());
    NavMeshTileSet tiles;
    const NavMeshBuildStatus status = MakeTiles(valid, input, scene.Name(), tiles);
    // A rebuild that fails or finds nothing walkable also removes the scene's previous mesh, so
    // agents do not go on walking over geometry that no longer matches the scene.
    if (status != NavMeshBuildStatus::Built && status != NavMeshBuildStatus::LoadedFromCache) {
        Drop(scene);
        return status;
    }
    std::unique_ptr<NavMeshData> mesh = NavMeshData::Create(tiles, scene.Name());
    if (!mesh) {
        Drop(scene);
        return NavMeshBuildStatus::Failed;
    }
    Install(scene, std::move(mesh));
    return status;
}

void NavigationService::Install(Scene& scene, std::unique_ptr<NavMeshData> mesh) {
    // The old mesh of the scene lives until the agents have left it, so a rebuild keeps their
    // destinations.
    std::unique_ptr<NavMeshData> old;
    for (auto it = meshes_.begin(); it != meshes_.end(); ++it) {
        if (it->sceneHandle == scene.Handle()) {
            // The mesh is moved out before the entry is erased; erasing first would destroy it
            // while agents still refer to it.
            old = std::move(it->mesh);
            meshes_.erase(it);
            break;
        }
    }
    // The new entry goes to the back even on a rebuild, which shifts the fallback in CurrentMesh:
    // with meshes for scenes 1 and 2 in that order, rebuilding 1 leaves 2 at the front.
    meshes_.push_back(SceneMesh{scene.Handle(), std::move(mesh)});
    // Everything in place before the scene's Start calls: carved doors, agents on the mesh.
    NavMeshData* current = CurrentMesh();
    // The current mesh may be another scene's, namely the active one's; the new mesh is then only
    // stored. Obstacles go in before the agents are placed, so that agents are put on the carved
    // surface. The old mesh has already left meshes_, so the carver's lookup of its id gives null.
    if (current != nullptr) {
        SyncObstacles(*current);
        current->Flush();
    }
    for (NavMeshAgent* agent : LiveAgents()) {
        const bool placed = current != nullptr && NavAgentPaths::EnsureOnMesh(*agent, *current);
        // An agent that found no place and still names the old mesh must let go of it here, since
        // `old` is destroyed when this function returns.
        if (!placed && old && agent->state_->meshId == old->Id()) {
            NavAgentPaths::Detach(*agent->state_);
        }
    }
}

void NavigationService::Drop(Scene& scene) {
    const NavMeshData* mesh = MeshOf(scene);
    if (mesh == nullptr) {
        return;
    }
    // Agents are detached while the mesh still exists; the erase below destroys it. A scene
    // without a mesh has returned above, so dropping twice does nothing.
    for (NavMeshAgent* agent : LiveAgents()) {
        if (agent->state_->meshId == mesh->Id()) {
            NavAgentPaths::Detach(*agent->state_);
        }
    }
    std::erase_if(meshes_, [&](const SceneMesh& m) { return m.sceneHandle == scene.Handle(); });
}

void NavigationService::SyncObstacles(NavMeshData& mesh) {
    carver_.Sync(mesh, [this](int id) { return MeshById(id); });
}

// Gives null for the id of a mesh that was dropped or replaced, so callers holding an old id have
// to expect that.
NavMeshData* NavigationService::MeshById(int id) const {
    for (const SceneMesh& m : meshes_) {
        if (m.mesh->Id() == id) {
            return m.mesh.get();
        }
    }
    return nullptr;
}

NavMeshData* NavigationService::CurrentMesh() const {
    if (const Scene* active = world_.ActiveScene()) {
        if (NavMeshData* own = MeshOf(*active)) {
            return own;
        }
    }
    return meshes_.empty() ? nullptr : meshes_.front().mesh.get();
}

NavMeshData* NavigationService::MeshOf(const Scene& scene) const {
    for (const SceneMesh& m : meshes_) {
        if (m.sceneHandle == scene.Handle()) {
            return m.mesh.get();
        }
    }
    return nullptr;
}

bool NavigationService::UpdatePending() const {
    const NavMeshData* mesh = CurrentMesh();
    // An update can wait in two places: in the mesh, for changes it was already sent, and in the
    // carver, for changes not sent yet. Asking the mesh alone would miss an obstacle that moved
    // since the last Sync.
    return mesh != nullptr && (mesh->UpdatePending() || carver_.Pending(*mesh));
}

void NavigationService::SceneUnloading(Scene& scene) {
    Drop(scene);
}

// ---- the frame ----

void NavigationService::Animate() {
    Step(world_.GetClock().DeltaTime());
}

void NavigationService::Step(float dt) {
    NavMeshData* mesh = CurrentMesh();
    if (mesh == nullptr) {
        return;
    }
    // The order matters: changes sent by the sync can be rebuilt by the update in the same frame,
    // and the agents then steer on the result. Tiles beyond the budget wait for later frames.
    SyncObstacles(*mesh);
    mesh->Update(kTileRebuildsPerFrame);
    std::vector<NavObstacleShape> blockers;
    carver_.Blockers(blockers);
    const std::vector<NavMeshAgent*> agents = LiveAgents();
    steering_.Step(*mesh, agents, blockers, dt);
}

// ---- components ----

void NavigationService::AddAgent(NavMeshAgent& agent) {
    // The check keeps an agent that is added again from being listed twice, which would make it
    // take two steps per frame.
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) {
        agents_.emplace_back(agent);
    }
}

void NavigationService::RemoveAgent(NavMeshAgent& agent) {
    // References whose agent is gone are cleared out on the same pass. Until some agent is removed
    // they stay in the list, and LiveAgents skips them.
    std::erase_if(agents_, [&](const Ref<NavMeshAgent>& r) { return r == &agent || !r; });
}

void NavigationService::AddObstacle(NavMeshObstacle& obstacle) {
    carver_.Add(obstacle);
}

// Returns raw pointers meant for use at once: the list is a snapshot, so it is made anew for each
// step, install or drop rather than kept.
std::vector<NavMeshAgent*> NavigationService::LiveAgents() {
    std::vector<NavMeshAgent*> out;
    out.reserve(agents_.size());
    for (const Ref<NavMeshAgent>& ref : agents_) {
        if (NavMeshAgent* agent = ref.Get(); agent && agent->IsActiveAndEnabled()) {
            out.push_back(agent);
        }
    }
    return out;
}

}  // namespace engine
