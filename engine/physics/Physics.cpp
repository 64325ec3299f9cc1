/*
 * The static entry points for physics queries. Each call looks up the physics world of the current
 * world, packs mask and trigger choice into one filter and passes the query on. With no physics
 * world to ask, each query returns its empty result, so callers need no check of their own. No
 * state is kept here between calls.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Looked up afresh for each query, so a change of current world takes effect at the next call.
// Callers must handle null.
PhysicsWorld* CurrentPhysics() {
    return PhysicsWorld::Find(World::CurrentOrNull());
}

}  // namespace

// Null when the collider reference yields nothing, as in an empty hit, so test the result before
// using it.
Transform* RaycastHit::GetTransform() const {
    Collider* c = collider.Get();
    return c ? &c->GetTransform() : nullptr;
}

GameObject* RaycastHit::GetGameObject() const {
    Collider* c = collider.Get();
    return c ? &c->GetGameObject() : nullptr;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = CurrentPhysics();
    if (physics == nullptr) {
        // Clears what an earlier query left in the caller's variable, so a miss never shows an old
        // collider.
        hit = {};
        return false;
    }
    return physics->Raycast(ray, hit, maxDistance, {mask, triggers});
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                            QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics ? physics->RaycastAll(ray, maxDistance, {mask, triggers})
                   : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = CurrentPhysics();
    if (physics == nullptr) {
        hit = {};
        return false;
    }
    return physics->SphereCast(ray, radius, hit, maxDistance, {mask, triggers});
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance,
                                               LayerMask mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics ? physics->SphereCastAll(ray, radius, maxDistance, {mask, triggers})
                   : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics ? physics->OverlapSphere(center, radius, {mask, triggers})
                   : std::vector<Collider*>{};
}

bool Physics::CheckSphere(const Vector3& center, float radius, LayerMask mask,
                          QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = CurrentPhysics();
    // The null test must come first: it stops the call through a missing physics world and makes
    // the answer false.
    return physics != nullptr && physics->CheckSphere(center, radius, {mask, triggers});
}

// The sort is stable, so distances 2, 0, 0 become 0, 0, 2 with the two zeros in their former
// order. This keeps the instance-id order of the colliders that SphereCastAll reports at distance
// 0.
void Physics::SortByDistance(std::vector<RaycastHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
}

}  // namespace engine
