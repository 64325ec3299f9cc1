/*
 * Picks an attack target in three steps: a physics sphere overlap collects what is near, an angle
 * test and a component test filter it, and the smallest squared distance wins. A separate ray
 * query tells whether a given collider is the first thing hit from a point. Each call works only
 * from its arguments and the physics world, so no call order is needed.
 */
#include "game/characters/character/InterfactiveGetter.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/characters/character/IDamagable.h"

namespace Ostrel::Util {

engine::GameObject* InterfactiveGetter::GetAttackTarget(const engine::Vector3& pos,
                                                        const engine::Vector3& dir,
                                                        float interactionRadius, float angle) {
    struct Candidate {
        engine::Collider* collider;
        float sqrDistance;
    };
    std::vector<Candidate> candidates;
    for (engine::Collider* collider :
         engine::Physics::OverlapSphere(pos, interactionRadius, engine::Physics::AllLayers())) {
        const engine::Vector3 at = collider->GetTransform().Position();
        // The test uses the position of the collider's object, not its surface, so a large object
        // can overlap the sphere and still fail the angle.
        if (IsInDotThreshold(at, pos, dir, angle) && IsDamagable(*collider)) {
            candidates.push_back({collider, (at - pos).SqrMagnitude()});
        }
    }
    // With no candidates min_element would return the end iterator, which must not be dereferenced
    // below.
    if (candidates.empty()) {
        return nullptr;
    }
    // The overlap order is fixed (instance ids), so ties resolve the same way every run.
    const auto nearest = std::min_element(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.sqrDistance < b.sqrDistance; });
    return &nearest->collider->GetGameObject();
}

bool InterfactiveGetter::IsInDotThreshold(const engine::Vector3& targetPos,
                                          const engine::Vector3& pos, const engine::Vector3& dir,
                                          float angle) {
    const engine::Vector3 toTarget = (targetPos - pos).Normalized();
    // With a unit dir, an angle of 90 gives a threshold of 0.5 and accepts targets less than 60
    // degrees off dir. An angle of 45 gives 0.75, about 41 degrees. The comparison is strict, so a
    // target exactly on the edge fails.
    return engine::Vector3::Dot(toTarget, dir) > 1.0f - angle / 180.0f;
}

bool InterfactiveGetter::IsDamagable(const engine::Collider& collider) {
    return collider.GetComponent<IDamagable>() != nullptr;
}

bool InterfactiveGetter::IsReachable(const engine::Collider& collider, const engine::Vector3& pos,
                                     const engine::Vector3& /*dir*/, float interactionRadius) {
    const engine::Ray ray(pos, collider.GetTransform().Position() - pos);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, interactionRadius, engine::Physics::AllLayers())) {
        return false;
    }
    // Comparing addresses means that another collider standing in front makes the result false.
    return hit.GetCollider() == &collider;
}

}  // namespace Ostrel::Util
