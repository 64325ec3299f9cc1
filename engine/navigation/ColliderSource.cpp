// The colliders of a scene as walkable geometry: every enabled, solid (not
// trigger) collider on an active object of an included layer gives its
// surface; the build's slope limit turns its sides into walls.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshSources.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

void AddColliders(GameObject& object, const NavMeshBuildConfig& config, NavMeshBuildInput& input) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    if (config.includedLayers.Contains(object.Layer())) {
        for (Collider* collider : object.GetComponents<Collider>()) {
            if (collider->Enabled() && !collider->IsTrigger()) {
                collider->AppendWorldTriangles(input.vertices, input.indices);
            }
        }
    }
    Transform& transform = object.GetTransform();
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) {
        AddColliders(transform.GetChild(i).GetGameObject(), config, input);
    }
}

const int kColliderSource = NavMeshSources::Register(
    "colliders",
    [](const Scene& scene, const NavMeshBuildConfig& config, NavMeshBuildInput& input) {
        for (GameObject* root : scene.GetRootGameObjects()) {
            AddColliders(*root, config, input);
        }
    });

}  // namespace
}  // namespace engine
