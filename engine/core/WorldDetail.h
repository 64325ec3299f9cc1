#pragma once

// Helpers shared by the source files of World (frames and scenes, lifecycle,
// destruction, finding). Internal to the world; not for other code.

#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine::world_detail {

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

inline void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        CollectSubtree(root.Child(i), out);
    }
}

}  // namespace engine::world_detail
