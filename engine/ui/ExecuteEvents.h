#pragma once

#include <exception>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

// Delivery of interface events to the components that handle them. A
// handler that throws is logged (naming the object) and the others still
// run. Components added, removed or destroyed by a handler are respected:
// the walk goes over references taken before the first call.
class ExecuteEvents {
public:
    ExecuteEvents() = delete;

    // True when `object` has an active and enabled component implementing H.
    template <class H>
    [[nodiscard]] static bool CanHandle(const GameObject& object) {
        for (const auto& c : object.Components()) {
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) {
                return true;
            }
        }
        return false;
    }

    // Calls `method` on every active and enabled H of `target`; true when at
    // least one was called. A null target does nothing.
    template <class H, class D>
    static bool Execute(GameObject* target, D& data, void (H::*method)(D&)) {
        if (target == nullptr) {
            return false;
        }
        std::vector<Ref<Component>> handlers;
        for (const auto& c : target->Components()) {
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) {
                handlers.emplace_back(c.get());
            }
        }
        bool any = false;
        for (const Ref<Component>& ref : handlers) {
            Component* c = ref.Get();
            if (c == nullptr || !c->IsActiveAndEnabled()) {
                continue;
            }
            any = true;
            try {
                (dynamic_cast<H*>(c)->*method)(data);
            } catch (const std::exception& e) {
                Debug::LogErrorFormat("Interface event handler on \"{0}\" failed: {1}",
                                      c->GetGameObject().Name(), e.what());
            }
        }
        return any;
    }

    // The nearest object from `start` up its parents that handles H, or null.
    template <class H>
    [[nodiscard]] static GameObject* GetEventHandler(GameObject* start) {
        for (GameObject* o = start; o; o = o->Parent()) {
            if (CanHandle<H>(*o)) {
                return o;
            }
        }
        return nullptr;
    }

    // Executes on the nearest handler up the tree; that object, or null.
    template <class H, class D>
    static GameObject* ExecuteHierarchy(GameObject* start, D& data, void (H::*method)(D&)) {
        GameObject* handler = GetEventHandler<H>(start);
        if (handler) {
            Execute<H>(handler, data, method);
        }
        return handler;
    }
};

}  // namespace engine
