#pragma once

#include "engine/core/math/Vector3.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace Ostrel::Util {

// Queries that find a damageable object in front of a point. Stateless;
// they ask the current world's physics (no world: they find nothing).
// Distances in metres, angles in degrees.
class InterfactiveGetter {
public:
    InterfactiveGetter() = delete;

    // The object of the nearest collider within `interactionRadius` of
    // `pos` (all layers, triggers included) whose position passes
    // IsInDotThreshold and whose object carries an IDamagable component;
    // nearest by squared distance of the collider's object from `pos`, the
    // first found (instance-id order) among equals. Null when there is none.
    // The returned object is valid for use at once (destruction waits for
    // the end of the frame).
    [[nodiscard]] static engine::GameObject* GetAttackTarget(const engine::Vector3& pos,
                                                             const engine::Vector3& dir,
                                                             float interactionRadius, float angle);

    // dot(normalized(targetPos - pos), dir) > 1 - angle / 180: a cone that
    // narrows linearly with the angle (90 gives 0.5, 180 gives 0), not by its
    // cosine. `dir` is taken as given, so it should be a unit vector. A
    // target at `pos` itself has direction zero and passes only above 180.
    [[nodiscard]] static bool IsInDotThreshold(const engine::Vector3& targetPos,
                                               const engine::Vector3& pos,
                                               const engine::Vector3& dir, float angle);

private:
    // Tests reach the private queries through this.
    friend class InterfactiveGetterProbe;

    // The collider's object carries a component that is an IDamagable.
    [[nodiscard]] static bool IsDamagable(const engine::Collider& collider);
    // A ray from `pos` towards the collider's position, at most
    // `interactionRadius` long, on all layers, hits that collider first.
    // `dir` plays no part. False when the collider's position is `pos`.
    [[nodiscard]] static bool IsReachable(const engine::Collider& collider,
                                          const engine::Vector3& pos, const engine::Vector3& dir,
                                          float interactionRadius);
};

}  // namespace Ostrel::Util
