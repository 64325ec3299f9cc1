/*
 * Answers mesh queries by looking up the current world's mesh afresh on each call and handing the
 * work to it, so no mesh pointer outlives a scene change or rebuild. When there is no world or
 * mesh, each query writes its own failure result, so a caller never reads output left from an
 * earlier call.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/core/World.h"
#include "engine/navigation/NavigationService.h"

namespace engine {

namespace {

NavMeshData* Current() {
    return NavigationService::CurrentMeshOf(World::CurrentOrNull());
}

}  // namespace

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask,
                            NavMeshPath& path) {
    const NavMeshData* mesh = Current();
    if (mesh == nullptr) {
        path.ClearCorners();
        return false;
    }
    return mesh->CalculatePath(source, target, areaMask, path);
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
    const NavMeshData* mesh = Current();
    if (mesh == nullptr) {
        hit = NavMeshHit{};
        return false;
    }
    return mesh->SamplePosition(source, hit, maxDistance, areaMask);
}

// Having no mesh counts as blocked at the start, not as a clear line: false means the target was
// reached, and a caller would take that as leave to go there.
bool NavMesh::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) {
    const NavMeshData* mesh = Current();
    if (mesh == nullptr) {
        hit = NavMeshHit{};
        hit.position = source;
        hit.hit = true;
        return true;
    }
    return mesh->Raycast(source, target, hit, areaMask);
}

bool NavMesh::UpdatePending() {
    NavigationService* service = NavigationService::Find(World::CurrentOrNull());
    return service != nullptr && service->UpdatePending();
}

bool NavMesh::Exists() {
    return Current() != nullptr;
}

}  // namespace engine
