// World: the frame, scenes and moving objects between them, the application calls.

#include "engine/core/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engine/core/Debug.h"
#include "engine/core/WorldDetail.h"

namespace engine {

using world_detail::CollectSubtree;
using world_detail::ForEachService;
using world_detail::Guarded;

namespace {

World* g_current = nullptr;

}  // namespace

// Saves the world that was current so the destructor can put it back; nested worlds fit this when
// the newest is destroyed first.
World::World() : previousCurrent_(g_current) {
    g_current = this;
}

World::~World() {
    tearingDown_ = true;
    while (!scenes_.empty()) {
        UnloadScene(*scenes_.back());
    }
    // UnloadScene refuses the persistent scene, so its objects are destroyed by hand, after those
    // of the ordinary scenes.
    if (persistent_) {
        for (GameObject* root : persistent_->GetRootGameObjects()) {
            DestroyObjectNow(*root);
        }
        persistent_.reset();
    }
    // Services go after the objects, because unloading scenes and destroying objects still
    // notifies them.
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
    // May run no times, once or several times in a frame. RunStarts is repeated inside, so a
    // component enabled during one fixed step is started before the next one calls its
    // FixedUpdate.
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
    // Update, routines and animators may have enabled components; they have to start before their
    // first LateUpdate.
    RunStarts();
    late_.Run([](Component& c) { Guarded(c, "LateUpdate", [&] { c.LateUpdate(); }); });
    ForEachService(services_, [&](WorldService& s) { s.Layout(); });
    ForEachService(services_, [&](WorldService& s) { s.Render(); });
    routines_.RunEndOfFrame();
    // Comes last, so an object given to Destroy during the frame still exists for LateUpdate,
    // layout, drawing and the end-of-frame routines.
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
    // Holds again after the last scene was unloaded: the active scene is null then, so the next
    // one created takes its place.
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
        // DestroyObjectNow detaches the root from this list, which is what brings the loop to its
        // end.
        DestroyObjectNow(*scene.roots_.back());
    }
    scene.SetLoaded(false);
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    // The scene is still alive in `owned` here and is freed on return. The earliest loaded scene
    // that remains takes over: with A, B and C loaded and A active, unloading A makes B active.
    if (activeScene_ == owned.get()) {
        activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
    }
}

bool World::SetActiveScene(Scene& scene) {
    // Compares addresses as well as handles, since each world counts handles from 1 and a scene of
    // another world could have the same number. FindScene also finds the persistent scene, hence
    // the second test.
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
        // Made on first use, with a handle from the same counter as the other scenes, so handles
        // stay distinct within the world.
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
    // Without this return the object would be detached and added again as the last root, changing
    // the root order.
    if (object.GetScene() == &scene) {
        return;
    }
    Reattach(Detach(object), scene, nullptr);
}

// Takes the object out of the list that owns it and passes ownership to the caller; dropping the
// result destroys the object. The object must be in that list, and its `scene_` is left as it was
// so that Reattach can compare it.
std::unique_ptr<GameObject> World::Detach(GameObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    // From the back: unloading and tearing down go from the last sibling to
    // the first, which makes each of those detaches constant time.
    auto it = std::find_if(siblings.rbegin(), siblings.rend(),
                           [&](const auto& o) { return o.get() == &object; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    // Turns the reverse iterator into a forward one for the same element: in [A, B, C] with `it`
    // at C, the next reverse position is B, and its base is C.
    siblings.erase(std::next(it).base());
    object.parent_ = nullptr;
    return owned;
}

void World::Reattach(std::unique_ptr<GameObject> object, Scene& scene, GameObject* parent) {
    // Taken before the move below, which leaves `object` empty.
    GameObject& ref = *object;
    ref.parent_ = parent;
    if (ref.scene_ != &scene) {
        SetSceneRecursive(ref, scene);
    }
    (parent ? parent->children_ : scene.roots_).push_back(std::move(object));
}

// Objects each store their own scene pointer, so a move has to update the whole subtree.
void World::SetSceneRecursive(GameObject& object, Scene& scene) {
    object.scene_ = &scene;
    for (auto& child : object.children_) {
        SetSceneRecursive(*child, scene);
    }
}

// ---- application ----

void World::SendApplicationPause(bool paused) {
    for (Component* c : FindObjectsOfType<Component>()) {
        // Asked just before each call, because the search skips inactive objects but not disabled
        // components, and an earlier handler may have switched this one off.
        if (c->IsActiveAndEnabled()) {
            Guarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
        }
    }
}

void World::SendApplicationQuit() {
    // Unlike the pause message, this one also reaches inactive objects and disabled components.
    for (Component* c : FindObjectsOfType<Component>(true)) {
        Guarded(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
}

}  // namespace engine
