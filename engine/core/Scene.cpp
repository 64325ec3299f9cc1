/*
 * Sets up a scene and lists its root objects as plain pointers, while the scene keeps owning them.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(World& world, int handle, std::string name, bool persistent)
    : world_(&world), handle_(handle), name_(std::move(name)), persistent_(persistent) {}

// Destroying roots_ needs the complete GameObject type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(roots_.size());
    for (const auto& root : roots_) {
        roots.push_back(root.get());
    }
    return roots;
}

}  // namespace engine
