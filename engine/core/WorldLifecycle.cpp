// World: making objects and the lifecycle calls (Awake, OnEnable, Start, OnDisable).

#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/WorldDetail.h"

namespace engine {

using world_detail::CollectSubtree;
using world_detail::ForEachService;
using world_detail::Guarded;

namespace {

// Used only with stable_sort, so components of equal order keep the order of collection: parents
// before children, and within an object the order of its component list.
bool ByOrder(const Component* a, const Component* b) {
    return a->ExecutionOrder() < b->ExecutionOrder();
}

}  // namespace

// ---- objects ----

GameObject& World::CreateGameObject(std::string name, Scene* scene) {
    if (scene == nullptr) {
        // With neither a given nor an active scene, one is made on the spot, so the object has an
        // owner in every case.
        scene = activeScene_ ? activeScene_ : &CreateScene("Untitled");
    }
    scene->roots_.push_back(
        std::unique_ptr<GameObject>(new GameObject(*this, *scene, std::move(name), false)));
    return *scene->roots_.back();
}

GameObject& World::CreateDeferred(std::string name, Scene& scene, GameObject* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, scene, std::move(name), true));
    // Taken before the unique_ptr is moved into Reattach; the object stays at the same address, so
    // the reference can still be returned.
    GameObject& ref = *object;
    if (parent) {
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    // The parent's scene wins over the scene argument, which keeps a child in the same scene as
    // its parent.
    Reattach(std::move(object), parent ? *parent->scene_ : scene, parent);
    return ref;
}

// Ends the deferred state begun by CreateDeferred. Flags are settled for all the objects of all
// roots before the first hook runs, so an Awake sees the finished hierarchy, and execution order
// holds across the roots, not just within each one.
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
        // CollectSubtree lists parents before children, so the parent's flag is already up to date
        // here. An inactive root thus makes a child inactive even when the child's activeSelf_ is
        // true.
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
    // An Awake or OnEnable may destroy components further down the list; a Ref then yields null
    // where a raw pointer would dangle.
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
    // Stored before activation, so hooks run on a component the object already owns. While the
    // object is under construction, activation is left to FinishConstruction.
    object.components_.push_back(std::move(component));
    if (!object.constructing_) {
        Activate(c);
    }
}

// ---- lifecycle ----

void World::Activate(Component& c) {
    // Can be called again at any time: awoken_, enabledActive_, startQueued_ and inPhases_ each
    // guard one stage, so a repeated call does only what is still due.
    GameObject& object = c.GetGameObject();
    if (object.constructing_ || !object.activeInHierarchy_ || c.destroyCalled_) {
        return;
    }
    Ref<Component> alive(c);
    if (!c.awoken_) {
        // Set before the hook, so that an Awake which leads back into Activate does not run a
        // second time.
        c.awoken_ = true;
        // The order is fixed at this moment for RunStarts, with sequence_ breaking ties by order
        // of awakening.
        c.order_ = c.ExecutionOrder();
        c.sequence_ = nextSequence_++;
        Guarded(c, "Awake", [&] { c.Awake(); });
        if (!alive || !object.activeInHierarchy_) {
            return;
        }
    }
    // A disabled component still gets its Awake, but goes no further until it is enabled. The
    // second test covers an Awake that already brought about the enabling through a nested call.
    if (!c.IsEnabledSelf() || c.enabledActive_) {
        return;
    }
    c.enabledActive_ = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    if (!alive || !c.enabledActive_) {
        return;
    }
    // On the first enabling the component waits for Start and joins the update lists only after
    // it; one that has started before rejoins them directly.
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
    // Done before the hook, so OnDisable runs with the component already out of the queue and
    // update lists, and a nested Deactivate returns at once.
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
        // The slot is nulled, not erased, so the other entries stay put; RunStarts drops the holes
        // that remain.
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
    // A Start may create or enable further components, which land in the emptied queue and are
    // started by the next pass of this same call. The loop ends once a pass queues nothing new.
    while (!startQueue_.empty()) {
        std::vector<Component*> batch = std::move(startQueue_);
        // A moved-from vector has an unspecified state, so it is emptied explicitly before hooks
        // push to it.
        startQueue_.clear();
        std::erase(batch, nullptr);
        std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
            return a->order_ != b->order_ ? a->order_ < b->order_ : a->sequence_ < b->sequence_;
        });
        // Starts may destroy or disable others of the batch: hold refs.
        std::vector<Ref<Component>> refs(batch.begin(), batch.end());
        // Cleared for the whole batch up front, as none of it is in startQueue_ any more. If one
        // Start disables and re-enables a later component, that one is queued again, is started in
        // this batch, and is skipped in the next because started_ is set.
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
            // Start may have destroyed or disabled the component, or toggled it off and on, in
            // which case Activate has already added it to the lists; inPhases_ prevents a second
            // entry. A Start that throws does not keep the component out of the updates.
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
        // Relies on parents coming first in the list, as in FinishConstruction. Children whose own
        // activeSelf_ is false stay inactive, along with everything below them.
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
    (void)DeactivateObjects(objects, false);
}

std::vector<Ref<Component>> World::DeactivateObjects(std::span<GameObject* const> objects,
                                                     bool destroying) {
    // Every object is marked before any OnDisable runs, so a hook sees the whole
    // subtree as inactive; components are held by Ref because a hook may destroy one.
    std::vector<Ref<Component>> components;
    for (GameObject* o : objects) {
        // Destruction is sticky: a later plain deactivation passes false but cannot clear the
        // mark.
        o->destroying_ = o->destroying_ || destroying;
        o->activeInHierarchy_ = false;
        for (const auto& c : o->components_) {
            c->destroying_ = c->destroying_ || destroying;
            components.emplace_back(c.get());
        }
    }
    for (const auto& ref : components) {
        if (Component* c = ref.Get()) {
            // Routines are stopped before OnDisable, and also for behaviours that are not enabled,
            // for which Deactivate does nothing.
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                b->StopAllRoutines();
            }
            Deactivate(*c);
        }
    }
    // Some of these refs may be empty by now if a hook destroyed its component, so callers must
    // test each one.
    return components;
}

}  // namespace engine
