// World: destroying objects and components, deferred to the end of the frame.

#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/core/WorldDetail.h"

namespace engine {

using world_detail::CollectSubtree;
using world_detail::ForEachService;
using world_detail::Guarded;

namespace {

// A transform goes only with its object: destroying it alone is an error in the log.
bool IsTransformRefused(const Component& component) {
    if (dynamic_cast<const Transform*>(&component) == nullptr) {
        return false;
    }
    Debug::LogErrorFormat("Cannot destroy the transform of '{0}'; destroy the object instead",
                          component.Name());
    return true;
}

}  // namespace

// ---- destruction ----

void World::Destroy(GameObject* object, float delaySeconds) {
    if (object == nullptr) {
        return;
    }
    if (delaySeconds <= 0) {
        // Already marked objects are not queued twice. As the whole subtree is marked below,
        // destroying a child after its parent in the same frame adds nothing either.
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
    // Stores a handle, not a pointer, since the object may be gone when the entry comes due. A
    // negative delay counts as 0; a delay of 2 asked at time 10 is due at 12. A delayed object
    // stays unmarked until it is destroyed.
    destroyQueue_.push_back({object->Handle(), true, clock_.Time() + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component* component, float delaySeconds) {
    if (component == nullptr) {
        return;
    }
    if (IsTransformRefused(*component)) {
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
    if (IsTransformRefused(*component)) {
        return;
    }
    DestroyComponentNow(*component);
}

void World::ProcessDestroyQueue() {
    // OnDestroy may ask for more destruction; those go in the same frame,
    // within a bound so a handler that keeps asking cannot hang the frame.
    for (int pass = 0; pass < 16 && !destroyQueue_.empty(); ++pass) {
        // The list is moved out so that handlers can queue more while this one is walked. What
        // remains after the last pass waits for the next frame.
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
            // The target may have gone already, for example a child removed with its parent.
            if (target == nullptr) {
                continue;
            }
            if (entry.isObject) {
                DestroyObjectNow(static_cast<GameObject&>(*target));
            } else {
                DestroyComponentNow(static_cast<Component&>(*target));
            }
        }
        // Nothing was destroyed in this pass, so only entries for later frames are left.
        if (!anyDue) {
            break;
        }
    }
}

// Works in a fixed order over the subtree: deactivate, tell the services, call OnDestroy, then
// detach and free. The services thus see the objects while their components still exist.
void World::DestroyObjectNow(GameObject& object) {
    Ref<GameObject> alive(object);
    std::vector<GameObject*> objects;
    CollectSubtree(object, objects);
    const std::vector<Ref<Component>> components = DeactivateObjects(objects, true);
    ForEachService(services_, [&](WorldService& s) {
        for (GameObject* o : objects) {
            s.ObjectDestroying(*o);
        }
    });
    for (const auto& ref : components) {
        Component* c = ref.Get();
        if (c && !c->destroyCalled_) {
            // Set before the call, so a handler that destroys the same object again does not get a
            // second OnDestroy. A component that never awoke gets none.
            c->destroyCalled_ = true;
            if (c->awoken_) {
                Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
        }
    }
    // A handler may have destroyed the object itself; `object` must not be touched then.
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
    // `alive` is tested after Deactivate and again after OnDestroy, because the reference is no
    // longer usable once the component is gone.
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
        // Ownership leaves the list before the erase, so the component's destructor runs when the
        // list is already in order.
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
    }
}

}  // namespace engine
