/*
 * Turns scene names from the build list into live scenes, either within one call or spread over
 * frames. Loading by name reads and parses the file before touching the world, then creates a
 * scene, feeds its object list to an ObjectBuilder and ends in FinishLoad. Background requests
 * wait in two queues that Animate advances from the front, so loads are built in the order
 * requested. LoadBuildList has to run first, since names resolve through the list it fills. Queued
 * work remembers scenes by handle, because a scene can disappear between frames.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <charconv>

#include "engine/assets/JsonFile.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/core/StringCase.h"
#include "engine/scene/ObjectBuilder.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kSceneFormatVersion = 1;

// Scene files and the build list are small; the bound keeps a stray huge
// file from being read whole into memory.
constexpr std::size_t kMaxSceneFileBytes = 256u * 1024u * 1024u;

bool ParseFile(const fs::path& file, json& out) {
    auto parsed = ReadJsonFile(file, kMaxSceneFileBytes);
    if (!parsed.Ok()) {
        Debug::LogErrorFormat("Cannot load {0}", parsed.Error().Message());
        return false;
    }
    out = std::move(parsed).Value();
    return true;
}

// A value as it appears in a message: short, and safe for any text.
std::string Shown(const json& value) {
    // The replace handler matters: the default one throws on text that is not valid UTF-8. A dump
    // of 41 bytes or more is cut to 37 plus three dots, 40 in all.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

const json& ObjectsOf(const json& doc, const std::string& file) {
    // Static because the function returns a reference, which must outlive the call. On success the
    // reference points into `doc`, so the caller keeps the document alive while using it.
    static const json empty = json::array();
    if (!doc.is_object()) {
        Debug::LogErrorFormat("{0}: a scene file must be a JSON object", file);
        return empty;
    }
    // Any other version, or one that is not a number, is read as this one
    // with a warning: the fields below are each checked anyway.
    const auto version = doc.find("version");
    // The type test comes before get, so a string or null version is never converted. A version of
    // 1.0 is stored as a float and gets the warning too.
    if (version == doc.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() != kSceneFormatVersion) {
        Debug::LogWarningFormat("{0}: scene format version {1}, this program reads {2}", file,
                                version == doc.end() ? "missing" : Shown(*version),
                                kSceneFormatVersion);
    }
    auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) {
        Debug::LogErrorFormat("{0}: \"objects\" must be an array", file);
        return empty;
    }
    return *it;
}

// The optional "layers" object names the project's own layers:
// {"8": "Interaction", ...}. A bad entry is a warning naming the file and is
// skipped; the other entries still count.
void RegisterLayers(const json& doc, const fs::path& file) {
    const auto it = doc.find("layers");
    if (it == doc.end()) {
        return;
    }
    if (!it->is_object()) {
        Debug::LogWarningFormat("{0}: \"layers\" must be an object of layer numbers to names",
                                file.string());
        return;
    }
    for (const auto& [key, name] : it->items()) {
        int index = -1;
        // from_chars stops at the first character that is not a digit, so the end is compared as
        // well: "8" passes, while "8a" parses 8 but ends early and is refused.
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
        const bool numbered = error == std::errc{} && end == key.data() + key.size();
        if (!numbered || index < 0 || index >= Layers::Count || !name.is_string() ||
            name.get<std::string>().empty()) {
            Debug::LogWarningFormat(
                "{0}: layer \"{1}\" must be a number from 0 to {2} with a non-empty name; skipped",
                file.string(), key, Layers::Count - 1);
            continue;
        }
        Layers::Register(index, name.get<std::string>());
    }
}

}  // namespace

// Defined here, where ObjectBuilder is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
SceneManager::PendingLoad::~PendingLoad() = default;

void AsyncOperation::Complete(bool ok) {
    // The state is set before the event fires, so a listener already sees the operation as done.
    // Progress reaches 1 for a failure too; only Succeeded tells the two apart.
    succeeded_ = ok;
    progress_ = 1.0f;
    done_ = true;
    completed.Invoke();
}

SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Of(World& world) {
    if (auto* existing = world.GetService<SceneManager>()) {
        return *existing;
    }
    return world.AddService<SceneManager>(world);
}

bool SceneManager::LoadBuildList(const fs::path& contentRoot) {
    contentRoot_ = contentRoot;
    // Emptied before the file is read, so a failed reload leaves no names from the previous list.
    buildList_.clear();
    const fs::path file = contentRoot / "build.json";
    json doc;
    if (!ParseFile(file, doc)) {
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        Debug::LogErrorFormat("{0}: \"scenes\" must be an array of scene names", file.string());
        return false;
    }
    RegisterLayers(doc, file);
    // Skipped entries take up no index: ["Boot", "", "Town"] gives Town index 1, not 2.
    for (const json& name : doc["scenes"]) {
        if (name.is_string() && !name.get<std::string>().empty()) {
            buildList_.push_back(name.get<std::string>());
        } else {
            Debug::LogWarningFormat("{0}: a scene name must be a non-empty string; skipped",
                                    file.string());
        }
    }
    return true;
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i) {
        if (EqualsIgnoringCase(buildList_[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool SceneManager::ReadSceneFile(std::string_view name, int& index, json& doc, std::string& file) {
    index = BuildIndexOf(name);
    if (index < 0) {
        Debug::LogErrorFormat("Scene '{0}' is not in the build list", name);
        return false;
    }
    // The file name uses the build list's spelling, not the caller's. Asking for "boot" opens
    // scenes/Boot.json when the list says "Boot", which matters where file names are
    // case-sensitive.
    const fs::path path =
        contentRoot_ / "scenes" / (buildList_[static_cast<std::size_t>(index)] + ".json");
    file = path.string();
    return ParseFile(path, doc);
}

void SceneManager::UnloadAllBut(const Scene* keep) {
    for (Scene* scene : world_.LoadedScenes()) {
        if (scene != keep) {
            world_.UnloadScene(*scene);
        }
    }
}

Scene* SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    int index = -1;
    json doc;
    std::string file;
    // Reading comes before any unloading, so an unknown name or unreadable file leaves the current
    // scenes as they were.
    if (!ReadSceneFile(name, index, doc, file)) {
        return nullptr;
    }
    Scene* scene = LoadSceneFromJson(doc, buildList_[static_cast<std::size_t>(index)], file, mode);
    if (scene) {
        scene->SetBuildIndex(index);
    }
    return scene;
}

Scene* SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= buildList_.size()) {
        Debug::LogErrorFormat("Scene index {0} is outside the build list of {1} scenes", buildIndex,
                              buildList_.size());
        return nullptr;
    }
    return LoadScene(buildList_[static_cast<std::size_t>(buildIndex)], mode);
}

Scene* SceneManager::LoadSceneFromJson(const json& doc, std::string name, std::string file,
                                       LoadSceneMode mode) {
    // The old scenes go before the new one is created. A document without a usable object list
    // still gives a scene, only an empty one.
    if (mode == LoadSceneMode::Single) {
        UnloadAllBut(nullptr);
    }
    Scene& scene = world_.CreateScene(std::move(name));
    scene.SetPath(file);
    ObjectBuilder builder(world_, scene, file);
    builder.LoadFromResources();
    for (const json& object : ObjectsOf(doc, file)) {
        builder.BuildObjectTree(object, nullptr);
    }
    // Made active before FinishLoad, so lifecycle code and sceneLoaded listeners already find the
    // new scene as the active one.
    if (mode == LoadSceneMode::Single) {
        world_.SetActiveScene(scene);
    }
    FinishLoad(builder, scene, mode);
    return &scene;
}

// Reads and parses the file during this call; only the building of objects is left to Animate. A
// failed request returns an operation that is already done, so its `completed` event has fired
// before the caller can subscribe: check IsDone first.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    auto load = std::make_unique<PendingLoad>();
    int index = -1;
    if (!ReadSceneFile(name, index, load->doc, load->file)) {
        op->Complete(false);
        return op;
    }
    Scene& scene = world_.CreateScene(buildList_[static_cast<std::size_t>(index)]);
    scene.SetBuildIndex(index);
    scene.SetPath(load->file);
    // Stays marked as not loaded until StepLoad has built the last object.
    scene.SetLoaded(false);
    op->sceneHandle_ = scene.Handle();
    load->op = op;
    // Points into the document held by the same PendingLoad. Moving the unique_ptr into the queue
    // leaves that heap object where it is, so the pointer stays good; it must be taken after `doc`
    // is filled and `doc` must not be reassigned.
    load->objects = &ObjectsOf(load->doc, load->file);
    load->sceneHandle = scene.Handle();
    load->mode = mode;
    load->builder = std::make_unique<ObjectBuilder>(world_, scene, load->file);
    load->builder->LoadFromResources();
    loads_.push_back(std::move(load));
    return op;
}

void SceneManager::StepLoad(PendingLoad& load) {
    // Looked up anew each frame and before the builder is used, since the builder refers to this
    // scene.
    Scene* scene = world_.FindScene(load.sceneHandle);
    if (scene == nullptr) {
        Debug::LogWarningFormat("{0}: the scene was unloaded before it finished loading",
                                load.file);
        load.op->Complete(false);
        return;
    }
    const json& objects = *load.objects;
    // The limit counts entries of the top-level list; each one is built with its whole subtree.
    // With 450 entries and 200 per frame the steps end at 200, 400 and 450, and progress reads
    // 0.4, 0.8 and 0.9.
    const std::size_t end =
        std::min(objects.size(), load.next + static_cast<std::size_t>(objectsPerFrame_));
    for (; load.next < end; ++load.next) {
        load.builder->BuildObjectTree(objects[load.next], nullptr);
    }
    load.op->progress_ =
        objects.empty() ? 0.9f
                        : 0.9f * static_cast<float>(load.next) / static_cast<float>(objects.size());
    if (load.next < objects.size()) {
        return;
    }
    // In a single load the old scenes stay until every new object exists, and leave before the new
    // objects' lifecycle starts.
    if (load.mode == LoadSceneMode::Single) {
        UnloadAllBut(scene);
        world_.SetActiveScene(*scene);
    }
    scene->SetLoaded(true);
    FinishLoad(*load.builder, *scene, load.mode);
    load.op->Complete(true);
}

void SceneManager::FinishLoad(ObjectBuilder& builder, Scene& scene, LoadSceneMode mode) {
    // Finish goes first because sceneLoaded promises that Awake and OnEnable have run. The clock
    // is marked between the two, so listeners see the new level's start time.
    builder.Finish();
    if (mode == LoadSceneMode::Single) {
        world_.GetClock().MarkLevelLoaded();
    }
    sceneLoaded.Invoke(scene, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneHandle_ = scene.Handle();
    // The handle must still lead to this very scene object; a persistent scene is refused
    // outright.
    if (scene.IsPersistent() || world_.FindScene(scene.Handle()) != &scene) {
        Debug::LogWarningFormat("Scene '{0}' cannot be unloaded: it is not loaded", scene.Name());
        op->Complete(false);
        return op;
    }
    // Only queued: the scene stays in use until its turn in Animate. If it is requested twice, the
    // first operation succeeds and the second finds no scene and completes as failed.
    unloads_.emplace_back(scene.Handle(), op);
    return op;
}

// Each call advances at most one load by one step and performs at most one unload. A second queued
// load builds nothing until the first is done.
void SceneManager::Animate() {
    if (!loads_.empty()) {
        StepLoad(*loads_.front());
        // Listeners run inside StepLoad may queue more loads, but those go to the back, so the
        // front is still the entry just stepped.
        if (loads_.front()->op->IsDone()) {
            loads_.pop_front();
        }
    }
    if (!unloads_.empty()) {
        // Taken off the queue before the unload runs, so code that queues another unload meanwhile
        // does not disturb this entry.
        auto [handle, op] = std::move(unloads_.front());
        unloads_.pop_front();
        if (Scene* scene = world_.FindScene(handle)) {
            world_.UnloadScene(*scene);
            op->Complete(true);
        } else {
            op->Complete(false);
        }
    }
}

Scene* SceneManager::GetSceneAt(std::size_t index) const {
    const auto scenes = world_.LoadedScenes();
    return index < scenes.size() ? scenes[index] : nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    // Several loaded scenes can share a name; the first in the world's order wins.
    for (Scene* scene : world_.LoadedScenes()) {
        if (EqualsIgnoringCase(scene->Name(), name)) {
            return scene;
        }
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int index) const {
    for (Scene* scene : world_.LoadedScenes()) {
        if (scene->BuildIndex() == index) {
            return scene;
        }
    }
    return nullptr;
}

void SceneManager::ReleaseUnusedAssets() {
    Resources::UnloadUnusedAssets();
}

}  // namespace engine
