#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/PhaseList.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace engine {

class World;

// An engine facility that takes part in the frame (physics, animation,
// interface, drawing). Services are owned by the world and called in the
// order they were added.
class WorldService {
public:
    virtual ~WorldService() = default;
    // First thing in each frame, before any fixed step (input sampling).
    virtual void BeginFrame() {}
    // After the FixedUpdate calls of each fixed step (trigger contacts).
    virtual void FixedStep() {}
    // Before Update (interface pointer events).
    virtual void PointerEvents() {}
    // After the routine phase (animators).
    virtual void Animate() {}
    // After LateUpdate (interface layout).
    virtual void Layout() {}
    // After layout (drawing; only the windowed host has such a service).
    virtual void Render() {}
    // A game object is about to be destroyed (before its components' OnDestroy).
    virtual void ObjectDestroying(GameObject&) {}
    // A scene is about to be unloaded; its objects still exist.
    virtual void SceneUnloading(Scene&) {}
};

// Owns the loaded scenes and runs the frame on one thread:
//  0. the services' BeginFrame;
//  1. fixed steps at the fixed rate of scaled time: FixedUpdate, then the
//     services' FixedStep (trigger contacts); none at time scale 0;
//  2. the services' PointerEvents;
//  3. Update, by execution order;
//  4. routines that are due, in start order;
//  5. the services' Animate;
//  6. LateUpdate;
//  7. the services' Layout and Render;
//  8. end-of-frame routines; deferred destruction.
// Start runs for newly enabled components before each of the phases 1, 3
// and 6, so a component always starts before its first per-frame call.
//
// One world is current at a time (the last one made); static helpers such
// as Time and GameObject::Create use it.
//
// Raw pointers the world returns (objects and components found, scenes,
// services) are valid for use at once: destruction waits for the end of the
// frame. An object or component stays valid until it is destroyed (the end
// of the frame of a Destroy; at once for DestroyImmediate and UnloadScene);
// a scene until it is unloaded; a service until the world is destroyed. Keep
// a Ref<T> to hold an object or component longer.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current world; a programming error (and a fatal one) when none.
    [[nodiscard]] static World& Current();
    [[nodiscard]] static World* CurrentOrNull();

    // ---- frames ----
    // Runs one frame that took `unscaledDelta` seconds of real time.
    void Step(float unscaledDelta);
    // Runs `count` frames of a fixed length (the headless host uses 1/30 s).
    void RunFrames(int count, float unscaledDelta = 1.0f / 30.0f);
    [[nodiscard]] Clock& GetClock() { return clock_; }
    [[nodiscard]] const Clock& GetClock() const { return clock_; }
    [[nodiscard]] RoutineScheduler& Routines() { return routines_; }

    // ---- scenes ----
    // A new empty scene added beside the loaded ones; the first becomes active.
    Scene& CreateScene(std::string name);
    // Destroys every object of the scene at once and forgets it. The
    // persistent scene cannot be unloaded.
    void UnloadScene(Scene& scene);
    [[nodiscard]] Scene* ActiveScene() const { return activeScene_; }
    // False (and a warning) for a scene that is not loaded.
    bool SetActiveScene(Scene& scene);
    // Loaded scenes in load order; the persistent scene is not among them.
    [[nodiscard]] std::vector<Scene*> LoadedScenes() const;
    [[nodiscard]] std::size_t SceneCount() const { return scenes_.size(); }
    [[nodiscard]] Scene* FindScene(int handle) const;
    // The scene that holds objects kept for the whole run.
    [[nodiscard]] Scene& PersistentScene();
    // Keeps a root object (and its subtree) for the whole run. A non-root
    // object is a warning and stays where it is.
    void DontDestroyOnLoad(GameObject& object);
    // Moves a root object to another scene.
    void MoveGameObjectToScene(GameObject& object, Scene& scene);

    // ---- objects ----
    // A new active object at the root of `scene` (the active scene when
    // null; a new scene "Untitled" is made when there is none).
    GameObject& CreateGameObject(std::string name = "GameObject", Scene* scene = nullptr);
    // For loaders: an object whose components wait for FinishConstruction
    // before any lifecycle call. With a parent it becomes its last child.
    GameObject& CreateDeferred(std::string name, Scene& scene, GameObject* parent = nullptr);
    // Ends the construction of trees made with CreateDeferred: every
    // component of their active objects gets Awake then OnEnable, all sorted
    // by execution order, before any of them starts.
    void FinishConstruction(std::span<GameObject* const> roots);

    // Destroys at the end of this frame (or once `delaySeconds` of scaled
    // time have passed). Null is ignored. Destroying a transform alone is an
    // error in the log.
    void Destroy(GameObject* object, float delaySeconds = 0);
    void Destroy(Component* component, float delaySeconds = 0);
    // Destroys at once; for tests and tools, never during a component walk
    // of that same object.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    // ---- finding ----
    // An active object by name, or by a path "root/child/grandchild" from a
    // root object.
    [[nodiscard]] GameObject* Find(std::string_view nameOrPath) const;
    [[nodiscard]] GameObject* FindWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        VisitObjects(includeInactive, [&](GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitObjects(includeInactive, [&](GameObject& o) {
            o.GetComponents(out);
            return true;
        });
        return out;
    }

    // ---- services and the application ----
    // A service may be added at any time, also by a component's hook that a service phase
    // runs (a scene built in the background); it takes part in that phase's walk.
    template <class T, class... A>
    T& AddService(A&&... args) {
        auto service = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *service;
        services_.push_back(std::move(service));
        return ref;
    }
    template <class T>
    [[nodiscard]] T* GetService() const {
        for (const auto& s : services_) {
            if (auto* typed = dynamic_cast<T*>(s.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    void RequestQuit() { quitRequested_ = true; }
    [[nodiscard]] bool QuitRequested() const { return quitRequested_; }

    // ---- used by objects and components ----
    void RefreshComponentState(Component& component);
    void ActivateSubtree(GameObject& root);
    void DeactivateSubtree(GameObject& root);
    void AttachComponent(GameObject& object, std::unique_ptr<Component> component);
    // Drops every reference the frame lists hold to a component.
    void ForgetComponent(Component& component);
    [[nodiscard]] std::size_t UpdateCount() const { return update_.Count(); }

private:
    struct PendingDestroy {
        ObjectHandle handle;
        bool isObject;
        double dueTime;
    };

    // Visits objects of every loaded scene and then the persistent one,
    // depth-first; stops when the visitor returns false.
    template <class F>
    void VisitObjects(bool includeInactive, F&& visit) const;
    static bool VisitTree(GameObject& object, bool includeInactive,
                          const std::function<bool(GameObject&)>& visit);

    void Activate(Component& component);
    void Deactivate(Component& component);
    // Marks `objects` inactive (and, when `destroying`, them and their components as
    // going), then stops the routines of and deactivates each of their components in
    // order; returns those components.
    std::vector<Ref<Component>> DeactivateObjects(std::span<GameObject* const> objects,
                                                  bool destroying);
    void RunStarts();
    void ProcessDestroyQueue();
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void Reattach(std::unique_ptr<GameObject> object, Scene& scene, GameObject* parent);
    void SetSceneRecursive(GameObject& object, Scene& scene);

    friend class GameObject;
    friend class Transform;

    Clock clock_;
    RoutineScheduler routines_{clock_};
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    std::vector<std::unique_ptr<WorldService>> services_;
    PhaseList fixed_;
    PhaseList update_;
    PhaseList late_;
    std::vector<Component*> startQueue_;  // non-owning; entries leave on deactivation
    std::vector<PendingDestroy> destroyQueue_;
    std::uint64_t nextSequence_ = 1;
    int nextSceneHandle_ = 1;
    World* previousCurrent_ = nullptr;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
};

template <class F>
void World::VisitObjects(bool includeInactive, F&& visit) const {
    const std::function<bool(GameObject&)> fn = visit;
    std::vector<Scene*> scenes = LoadedScenes();
    if (persistent_) {
        scenes.push_back(persistent_.get());
    }
    for (Scene* scene : scenes) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (!VisitTree(*root, includeInactive, fn)) {
                return;
            }
        }
    }
}

// Static conveniences on the current world, for game code.
inline void Destroy(GameObject* object, float delaySeconds = 0) {
    World::Current().Destroy(object, delaySeconds);
}
inline void Destroy(Component* component, float delaySeconds = 0) {
    World::Current().Destroy(component, delaySeconds);
}
template <class T>
void Destroy(const Ref<T>& ref, float delaySeconds = 0) {
    Destroy(ref.Get(), delaySeconds);
}
template <class T>
[[nodiscard]] T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
[[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
