#include "engine/core/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

World* g_current = nullptr;

bool ByOrder(const Component* a, const Component* b) {
    return a->ExecutionOrder() < b->ExecutionOrder();
}

// Runs a lifecycle hook; an exception is logged with the object's name and
// stops only that call, as a failing callback must not take the frame down.
template <class F>
void Guarded(Component& c, const char* hook, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogErrorFormat("{0} of a component on '{1}' threw: {2}", hook, c.Name(), e.what());
    } catch (...) {
        Debug::LogErrorFormat("{0} of a component on '{1}' threw an unknown exception", hook,
                              c.Name());
    }
}

// By index, not by iterator: a hook may add a service (a scene loaded in
// the background brings the first collider, and the physics service is made
// on demand), and growing the list must not upset the walk. A service added
// during a walk takes part in it.
template <class F>
void ForEachService(const std::vector<std::unique_ptr<WorldService>>& services, F&& call) {
    for (std::size_t i = 0; i < services.size(); ++i) {
        call(*services[i]);
    }
}

void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        CollectSubtree(root.Child(i), out);
    }
}

}  // namespace

World::World() : previousCurrent_(g_current) {
    g_current = this;
}

World::~World() {
    tearingDown_ = true;
    while (!scenes_.empty()) {
        UnloadScene(*scenes_.back());
    }
    if (persistent_) {
        for (GameObject* root : persistent_->GetRootGameObjects()) {
            DestroyObjectNow(*root);
        }
        persistent_.reset();
    }
    services_.clear();
    if (g_current == this) {
        g_current = previousCurrent_;
    }
}

World& World::Current() {
    if (g_current == nullptr) {
        std::fputs("fatal: no engine::World exists; create one before using the scene graph\n",
                   stderr);
        std::abort();
    }
    return *g_current;
}

World* World::CurrentOrNull() {
    return g_current;
}

// ---- frames ----

void World::Step(float unscaledDelta) {
    clock_.BeginFrame(unscaledDelta);
    ForEachService(services_, [&](WorldService& s) { s.BeginFrame(); });
    RunStarts();
    while (clock_.NextFixedStep()) {
        fixed_.Run([](Component& c) { Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
        ForEachService(services_, [&](WorldService& s) { s.FixedStep(); });
        RunStarts();
    }
    clock_.EndFixedSteps();
    ForEachService(services_, [&](WorldService& s) { s.PointerEvents(); });
    RunStarts();
    update_.Run([](Component& c) { Guarded(c, "Update", [&] { c.Update(); }); });
    routines_.RunDue();
    ForEachService(services_, [&](WorldService& s) { s.Animate(); });
    RunStarts();
    late_.Run([](Component& c) { Guarded(c, "LateUpdate", [&] { c.LateUpdate(); }); });
    ForEachService(services_, [&](WorldService& s) { s.Layout(); });
    ForEachService(services_, [&](WorldService& s) { s.Render(); });
    routines_.RunEndOfFrame();
    ProcessDestroyQueue();
}

void World::RunFrames(int count, float unscaledDelta) {
    for (int i = 0; i < count; ++i) {
        Step(unscaledDelta);
    }
}

// ---- scenes ----

Scene& World::CreateScene(std::string name) {
    scenes_.push_back(
        std::unique_ptr<Scene>(new Scene(*this, nextSceneHandle_++, std::move(name), false)));
    Scene& scene = *scenes_.back();
    if (activeScene_ == nullptr) {
        activeScene_ = &scene;
    }
    return scene;
}

void World::UnloadScene(Scene& scene) {
    if (scene.IsPersistent()) {
        Debug::LogWarning("The scene of objects kept for the whole run cannot be unloaded");
        return;
    }
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) {
        Debug::LogWarningFormat("Scene '{0}' is not loaded", scene.Name());
        return;
    }
    ForEachService(services_, [&](WorldService& s) { s.SceneUnloading(scene); });
    // Roots from the last to the first, like a stack of things built.
    while (!scene.roots_.empty()) {
        DestroyObjectNow(*scene.roots_.back());
    }
    scene.SetLoaded(false);
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (activeScene_ == owned.get()) {
        activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
    }
}

bool World::SetActiveScene(Scene& scene) {
    if (FindScene(scene.Handle()) != &scene || scene.IsPersistent()) {
        Debug::LogWarningFormat("Scene '{0}' cannot be made active: it is not loaded",
                                scene.Name());
        return false;
    }
    activeScene_ = &scene;
    return true;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    out.reserve(scenes_.size());
    for (const auto& s : scenes_) {
        out.push_back(s.get());
    }
    return out;
}

Scene* World::FindScene(int handle) const {
    for (const auto& s : scenes_) {
        if (s->Handle() == handle) {
            return s.get();
        }
    }
    if (persistent_ && persistent_->Handle() == handle) {
        return persistent_.get();
    }
    return nullptr;
}

Scene& World::PersistentScene() {
    if (!persistent_) {
        persistent_.reset(new Scene(*this, nextSceneHandle_++, "DontDestroyOnLoad", true));
    }
    return *persistent_;
}

void World::DontDestroyOnLoad(GameObject& object) {
    if (object.Parent() != nullptr) {
        Debug::LogWarningFormat("DontDestroyOnLoad only works for root objects; '{0}' has a parent",
                                object.Name());
        return;
    }
    MoveGameObjectToScene(object, PersistentScene());
}

void World::MoveGameObjectToScene(GameObject& object, Scene& scene) {
    if (object.Parent() != nullptr) {
        Debug::LogWarningFormat("Only root objects move between scenes; '{0}' has a parent",
                                object.Name());
        return;
    }
    if (object.GetScene() == &scene) {
        return;
    }
    Reattach(Detach(object), scene, nullptr);
}

std::unique_ptr<GameObject> World::Detach(GameObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    // From the back: unloading and tearing down go from the last sibling to
    // the first, which makes each of those detaches constant time.
    auto it = std::find_if(siblings.rbegin(), siblings.rend(),
                           [&](const auto& o) { return o.get() == &object; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(std::next(it).base());
    object.parent_ = nullptr;
    return owned;
}

void World::Reattach(std::unique_ptr<GameObject> object, Scene& scene, GameObject* parent) {
    GameObject& ref = *object;
    ref.parent_ = parent;
    if (ref.scene_ != &scene) {
        SetSceneRecursive(ref, scene);
    }
    (parent ? parent->children_ : scene.roots_).push_back(std::move(object));
}

void World::SetSceneRecursive(GameObject& object, Scene& scene) {
    object.scene_ = &scene;
    for (auto& child : object.children_) {
        SetSceneRecursive(*child, scene);
    }
}

// ---- objects ----

GameObject& World::CreateGameObject(std::string name, Scene* scene) {
    if (scene == nullptr) {
        scene = activeScene_ ? activeScene_ : &CreateScene("Untitled");
    }
    scene->roots_.push_back(
        std::unique_ptr<GameObject>(new GameObject(*this, *scene, std::move(name), false)));
    return *scene->roots_.back();
}

GameObject& World::CreateDeferred(std::string name, Scene& scene, GameObject* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, scene, std::move(name), true));
    GameObject& ref = *object;
    if (parent) {
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    Reattach(std::move(object), parent ? *parent->scene_ : scene, parent);
    return ref;
}

void World::FinishConstruction(std::span<GameObject* const> roots) {
    std::vector<GameObject*> objects;
    for (GameObject* root : roots) {
        if (root) {
            CollectSubtree(*root, objects);
        }
    }
    std::vector<Component*> toActivate;
    for (GameObject* o : objects) {
        o->constructing_ = false;
        const bool parentActive = o->parent_ == nullptr || o->parent_->activeInHierarchy_;
        o->activeInHierarchy_ = parentActive && o->activeSelf_;
    }
    for (GameObject* o : objects) {
        if (!o->activeInHierarchy_) {
            continue;
        }
        for (const auto& c : o->components_) {
            if (c.get() != o->transform_) {
                toActivate.push_back(c.get());
            }
        }
    }
    std::stable_sort(toActivate.begin(), toActivate.end(), ByOrder);
    std::vector<Ref<Component>> refs(toActivate.begin(), toActivate.end());
    for (const auto& ref : refs) {
        if (Component* c = ref.Get()) {
            Activate(*c);
        }
    }
}

void World::AttachComponent(GameObject& object, std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = &object;
    object.components_.push_back(std::move(component));
    if (!object.constructing_) {
        Activate(c);
    }
}

// ---- lifecycle ----

void World::Activate(Component& c) {
    GameObject& object = c.GetGameObject();
    if (object.constructing_ || !object.activeInHierarchy_ || c.destroyCalled_) {
        return;
    }
    Ref<Component> alive(c);
    if (!c.awoken_) {
        c.awoken_ = true;
        c.order_ = c.ExecutionOrder();
        c.sequence_ = nextSequence_++;
        Guarded(c, "Awake", [&] { c.Awake(); });
        if (!alive || !object.activeInHierarchy_) {
            return;
        }
    }
    if (!c.IsEnabledSelf() || c.enabledActive_) {
        return;
    }
    c.enabledActive_ = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    if (!alive || !c.enabledActive_) {
        return;
    }
    if (!c.started_) {
        if (!c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
    } else if (!c.inPhases_) {
        c.inPhases_ = true;
        const UpdatePhases phases = c.Phases();
        if (HasPhase(phases, UpdatePhases::Fixed))
            fixed_.Add(c);
        if (HasPhase(phases, UpdatePhases::Update))
            update_.Add(c);
        if (HasPhase(phases, UpdatePhases::Late))
            late_.Add(c);
    }
}

void World::Deactivate(Component& c) {
    if (!c.enabledActive_) {
        return;
    }
    ForgetComponent(c);
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::ForgetComponent(Component& c) {
    c.enabledActive_ = false;
    if (c.inPhases_) {
        c.inPhases_ = false;
        fixed_.Remove(c);
        update_.Remove(c);
        late_.Remove(c);
    }
    if (c.startQueued_) {
        c.startQueued_ = false;
        // From the back, and trailing holes dropped: components leave in the
        // reverse of the order they came when a scene is unloaded before its
        // first frame, so each of those leaves in constant time.
        auto it = std::find(startQueue_.rbegin(), startQueue_.rend(), &c);
        if (it != startQueue_.rend()) {
            *it = nullptr;
        }
        while (!startQueue_.empty() && startQueue_.back() == nullptr) {
            startQueue_.pop_back();
        }
    }
}

void World::RefreshComponentState(Component& c) {
    if (c.IsEnabledSelf()) {
        Activate(c);
    } else {
        Deactivate(c);
    }
}

void World::RunStarts() {
    while (!startQueue_.empty()) {
        std::vector<Component*> batch = std::move(startQueue_);
        startQueue_.clear();
        std::erase(batch, nullptr);
        std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
            return a->order_ != b->order_ ? a->order_ < b->order_ : a->sequence_ < b->sequence_;
        });
        // Starts may destroy or disable others of the batch: hold refs.
        std::vector<Ref<Component>> refs(batch.begin(), batch.end());
        for (Component* c : batch) {
            c->startQueued_ = false;
        }
        for (const auto& ref : refs) {
            Component* c = ref.Get();
            if (c == nullptr || !c->enabledActive_ || c->started_) {
                continue;
            }
            c->started_ = true;
            Guarded(*c, "Start", [&] { c->Start(); });
            if (ref && c->enabledActive_ && !c->inPhases_) {
                c->inPhases_ = true;
                const UpdatePhases phases = c->Phases();
                if (HasPhase(phases, UpdatePhases::Fixed))
                    fixed_.Add(*c);
                if (HasPhase(phases, UpdatePhases::Update))
                    update_.Add(*c);
                if (HasPhase(phases, UpdatePhases::Late))
                    late_.Add(*c);
            }
        }
    }
}

void World::ActivateSubtree(GameObject& root) {
    std::vector<GameObject*> objects;
    CollectSubtree(root, objects);
    std::vector<Component*> components;
    for (GameObject* o : objects) {
        const bool parentActive = o->parent_ == nullptr || o->parent_->activeInHierarchy_;
        o->activeInHierarchy_ = parentActive && o->activeSelf_;
        if (!o->activeInHierarchy_) {
            continue;
        }
        for (const auto& c : o->components_) {
            if (c.get() != o->transform_) {
                components.push_back(c.get());
            }
        }
    }
    std::stable_sort(components.begin(), components.end(), ByOrder);
    std::vector<Ref<Component>> refs(components.begin(), components.end());
    for (const auto& ref : refs) {
        if (Component* c = ref.Get()) {
            Activate(*c);
        }
    }
}

void World::DeactivateSubtree(GameObject& root) {
    std::vector<GameObject*> objects;
    CollectSubtree(root, objects);
    std::vector<Ref<Component>> components;
    for (GameObject* o : objects) {
        o->activeInHierarchy_ = false;
        for (const auto& c : o->components_) {
            components.emplace_back(c.get());
        }
    }
    for (const auto& ref : components) {
        if (Component* c = ref.Get()) {
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                b->StopAllRoutines();
            }
            Deactivate(*c);
        }
    }
}

// ---- destruction ----

void World::Destroy(GameObject* object, float delaySeconds) {
    if (object == nullptr) {
        return;
    }
    if (delaySeconds <= 0) {
        if (object->destroying_) {
            return;
        }
        std::vector<GameObject*> objects;
        CollectSubtree(*object, objects);
        for (GameObject* o : objects) {
            o->destroying_ = true;
            for (const auto& c : o->components_) {
                c->destroying_ = true;
            }
        }
    }
    destroyQueue_.push_back({object->Handle(), true, clock_.Time() + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component* component, float delaySeconds) {
    if (component == nullptr) {
        return;
    }
    if (dynamic_cast<Transform*>(component)) {
        Debug::LogErrorFormat("Cannot destroy the transform of '{0}'; destroy the object instead",
                              component->Name());
        return;
    }
    if (delaySeconds <= 0) {
        if (component->destroying_) {
            return;
        }
        component->destroying_ = true;
    }
    destroyQueue_.push_back(
        {component->Handle(), false, clock_.Time() + std::max(0.0f, delaySeconds)});
}

void World::DestroyImmediate(GameObject* object) {
    if (object) {
        DestroyObjectNow(*object);
    }
}

void World::DestroyImmediate(Component* component) {
    if (component == nullptr) {
        return;
    }
    if (dynamic_cast<Transform*>(component)) {
        Debug::LogErrorFormat("Cannot destroy the transform of '{0}'; destroy the object instead",
                              component->Name());
        return;
    }
    DestroyComponentNow(*component);
}

void World::ProcessDestroyQueue() {
    // OnDestroy may ask for more destruction; those go in the same frame,
    // within a bound so a handler that keeps asking cannot hang the frame.
    for (int pass = 0; pass < 16 && !destroyQueue_.empty(); ++pass) {
        std::vector<PendingDestroy> queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        bool anyDue = false;
        for (const PendingDestroy& entry : queue) {
            if (entry.dueTime > clock_.Time()) {
                destroyQueue_.push_back(entry);
                continue;
            }
            anyDue = true;
            Object* target = ObjectRegistry::Resolve(entry.handle);
            if (target == nullptr) {
                continue;
            }
            if (entry.isObject) {
                DestroyObjectNow(static_cast<GameObject&>(*target));
            } else {
                DestroyComponentNow(static_cast<Component&>(*target));
            }
        }
        if (!anyDue) {
            break;
        }
    }
}

void World::DestroyObjectNow(GameObject& object) {
    Ref<GameObject> alive(object);
    std::vector<GameObject*> objects;
    CollectSubtree(object, objects);
    std::vector<Ref<Component>> components;
    for (GameObject* o : objects) {
        o->destroying_ = true;
        o->activeInHierarchy_ = false;
        for (const auto& c : o->components_) {
            c->destroying_ = true;
            components.emplace_back(c.get());
        }
    }
    for (const auto& ref : components) {
        if (Component* c = ref.Get()) {
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                b->StopAllRoutines();
            }
            Deactivate(*c);
        }
    }
    ForEachService(services_, [&](WorldService& s) {
        for (GameObject* o : objects) {
            s.ObjectDestroying(*o);
        }
    });
    for (const auto& ref : components) {
        Component* c = ref.Get();
        if (c && !c->destroyCalled_) {
            c->destroyCalled_ = true;
            if (c->awoken_) {
                Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
        }
    }
    if (alive) {
        std::unique_ptr<GameObject> owned = Detach(object);
        owned.reset();
    }
}

void World::DestroyComponentNow(Component& component) {
    Ref<Component> alive(component);
    component.destroying_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        b->StopAllRoutines();
    }
    Deactivate(component);
    if (alive && !component.destroyCalled_) {
        component.destroyCalled_ = true;
        if (component.awoken_) {
            Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
        }
    }
    if (!alive) {
        return;
    }
    auto& list = component.GetGameObject().components_;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
    }
}

// ---- finding ----

bool World::VisitTree(GameObject& object, bool includeInactive,
                      const std::function<bool(GameObject&)>& visit) {
    if (!includeInactive && !object.ActiveInHierarchy()) {
        return true;
    }
    if (!visit(object)) {
        return false;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (!VisitTree(object.Child(i), includeInactive, visit)) {
            return false;
        }
    }
    return true;
}

GameObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') {
            path.remove_prefix(1);
        }
        const auto slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        const std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        GameObject* found = nullptr;
        VisitObjects(false, [&](GameObject& o) {
            if (o.Parent() != nullptr) {
                return true;
            }
            if (o.Name() == rootName) {
                if (rest.empty()) {
                    found = &o;
                } else if (Transform* t = o.GetTransform().Find(rest);
                           t && t->GetGameObject().ActiveInHierarchy()) {
                    found = &t->GetGameObject();
                }
            }
            return found == nullptr;
        });
        return found;
    }
    GameObject* found = nullptr;
    VisitObjects(false, [&](GameObject& o) {
        if (o.Name() == nameOrPath) {
            found = &o;
        }
        return found == nullptr;
    });
    return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    VisitObjects(false, [&](GameObject& o) {
        if (o.CompareTag(tag)) {
            found = &o;
        }
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    VisitObjects(false, [&](GameObject& o) {
        if (o.CompareTag(tag)) {
            out.push_back(&o);
        }
        return true;
    });
    return out;
}

// ---- application ----

void World::SendApplicationPause(bool paused) {
    for (Component* c : FindObjectsOfType<Component>()) {
        if (c->IsActiveAndEnabled()) {
            Guarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
        }
    }
}

void World::SendApplicationQuit() {
    for (Component* c : FindObjectsOfType<Component>(true)) {
        Guarded(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
}

}  // namespace engine
