#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

class ObjectBuilder;

enum class LoadSceneMode { Single, Additive };

// The progress of a background scene load or unload. Routines wait on it:
// `co_await WaitUntil([op] { return op->IsDone(); });`
class AsyncOperation {
public:
    [[nodiscard]] bool IsDone() const { return done_; }
    // 0..1; a load reports 0.9 once every object exists and 1 when done.
    [[nodiscard]] float Progress() const { return progress_; }
    // The scene loaded or unloaded; its handle (a finished unload's scene is gone).
    [[nodiscard]] int SceneHandle() const { return sceneHandle_; }
    // False when the request failed (unknown scene, unreadable file).
    [[nodiscard]] bool Succeeded() const { return succeeded_; }
    Event<> completed;

private:
    friend class SceneManager;
    void Complete(bool ok);
    bool done_ = false;
    bool succeeded_ = true;
    float progress_ = 0;
    int sceneHandle_ = 0;
};

// Scenes from files: the build list (content/build.json: {"version": 1,
// "scenes": ["Boot", ...]}, index 0 is the boot scene), each scene in
// content/scenes/NAME.json ({"version": 1, "objects": [...]} in the object
// format of ObjectBuilder). One per world, made by Of(world).
//
// Loading at once builds every object and runs Awake/OnEnable before
// returning. A background load builds a bounded number of objects per
// frame and runs the lifecycle only when all exist, so all creation steps
// precede any Start, also at time scale 0. Unloads run one per frame.
// A single load replaces every loaded scene (objects kept for the whole run
// stay).
class SceneManager final : public WorldService {
public:
    explicit SceneManager(World& world) : world_(world) {}
    ~SceneManager() override;

    [[nodiscard]] static SceneManager& Of(World& world);
    [[nodiscard]] static SceneManager& Current() { return Of(World::Current()); }

    // Reads content/build.json under the content folder: the scenes of the
    // build, and the names of the project's own layers ("layers": {"8":
    // "Interaction"}; a bad entry is a warning and is skipped). A missing or
    // bad file is an error naming it; the build list is then empty.
    bool LoadBuildList(const std::filesystem::path& contentRoot);
    [[nodiscard]] const std::vector<std::string>& BuildList() const { return buildList_; }
    [[nodiscard]] int BuildIndexOf(std::string_view name) const;  // ignoring case; -1
    [[nodiscard]] const std::filesystem::path& ContentRoot() const { return contentRoot_; }

    // Null (and an error naming the scene) when it is not in the build list
    // or its file cannot be read.
    Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);
    // Builds a scene from a document already parsed (tests, tools).
    Scene* LoadSceneFromJson(const nlohmann::json& doc, std::string name, std::string file,
                             LoadSceneMode mode);

    [[nodiscard]] Scene* ActiveScene() const { return world_.ActiveScene(); }
    bool SetActiveScene(Scene& scene) { return world_.SetActiveScene(scene); }
    [[nodiscard]] std::size_t SceneCount() const { return world_.SceneCount(); }
    [[nodiscard]] Scene* GetSceneAt(std::size_t index) const;
    [[nodiscard]] Scene* GetSceneByName(std::string_view name) const;  // ignoring case
    [[nodiscard]] Scene* GetSceneByBuildIndex(int index) const;

    // Objects per frame in a background load.
    void SetObjectsPerFrame(int count) { objectsPerFrame_ = count < 1 ? 1 : count; }
    // Drops cached resources nobody holds.
    static void ReleaseUnusedAssets();

    void Animate() override;

    // A scene finished loading: every object exists and has had Awake and
    // OnEnable, none has had Start. Fired for loads at once and in the
    // background, before the load's operation completes.
    Event<Scene&, LoadSceneMode> sceneLoaded;

private:
    struct PendingLoad {
        std::shared_ptr<AsyncOperation> op;
        nlohmann::json doc;
        // The document's object list, checked once when the load begins.
        const nlohmann::json* objects = nullptr;
        std::string file;
        int sceneHandle = 0;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::unique_ptr<ObjectBuilder> builder;
        std::size_t next = 0;
        ~PendingLoad();
    };

    bool ReadSceneFile(std::string_view name, int& index, nlohmann::json& doc, std::string& file);
    void UnloadAllBut(const Scene* keep);
    void StepLoad(PendingLoad& load);
    // The end of every load, at once or in the background: the builder's references and
    // lifecycle, the level's start time for a single load, and the sceneLoaded event.
    void FinishLoad(ObjectBuilder& builder, Scene& scene, LoadSceneMode mode);

    World& world_;
    std::filesystem::path contentRoot_;
    std::vector<std::string> buildList_;
    std::deque<std::unique_ptr<PendingLoad>> loads_;
    std::deque<std::pair<int, std::shared_ptr<AsyncOperation>>> unloads_;
    int objectsPerFrame_ = 200;
};

}  // namespace engine
