#pragma once

#include <limits>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/math/Ray.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics/QueryFilter.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

// Physics queries on the current world's colliders (PhysicsWorld). Without a
// current world, or before its first collider, they find nothing.
//
// Common rules:
// - Distances are metres along the ray from its origin; maxDistance may be
//   infinite. A ray with a zero direction, a maxDistance below 1 micrometre,
//   or a non-finite origin finds nothing.
// - A collider is seen when it is active and enabled, its object's layer is
//   in `mask`, and it is not a trigger that the query asks to ignore.
// - A ray never reports a collider that its origin lies strictly inside (a
//   character's sight ray leaving its own capsule); an origin on the surface
//   counts as outside. Mesh colliders have no inside.
// - A sphere cast reports a collider where the moving sphere first touches
//   it; colliders the sphere already overlaps where it starts are left out by
//   SphereCast and reported first by SphereCastAll (distance 0, point the
//   sphere's start, normal against the direction, in instance-id order).
//   A radius below 0.1 mm casts a ray; a negative radius is a warning and
//   finds nothing.
// - All-hits casts report each collider once (its nearest contact), in the
//   order the broadphase finds them; SortByDistance orders them on request.
//   Overlaps come in instance-id order.
// - Returned collider pointers are valid for use at once: destruction waits
//   for the end of the frame. Keep a Ref<Collider> to hold one longer.
class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    // The built-in layer that casts skip by default.
    static constexpr int IgnoreRaycastLayer = 2;

    // Every layer except "Ignore Raycast".
    [[nodiscard]] static LayerMask DefaultRaycastLayers() {
        return ~LayerMask::FromLayer(IgnoreRaycastLayer);
    }
    [[nodiscard]] static LayerMask AllLayers() { return LayerMask::Everything(); }

    // The nearest hit; false (and an empty hit) when there is none.
    [[nodiscard]] static bool Raycast(
        const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
        LayerMask mask = DefaultRaycastLayers(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // Every collider the ray crosses, as found.
    [[nodiscard]] static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = Infinity, LayerMask mask = DefaultRaycastLayers(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // A sphere of `radius` moved from the ray's origin along its direction.
    [[nodiscard]] static bool SphereCast(
        const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Infinity,
        LayerMask mask = DefaultRaycastLayers(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    [[nodiscard]] static std::vector<RaycastHit> SphereCastAll(
        const Ray& ray, float radius, float maxDistance = Infinity,
        LayerMask mask = DefaultRaycastLayers(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // The colliders touching or inside the sphere, by instance id. Radius 0
    // tests the point (within 0.1 mm); a negative radius is a warning and
    // finds nothing.
    [[nodiscard]] static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, LayerMask mask = AllLayers(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // Whether any collider touches or lies inside the sphere.
    [[nodiscard]] static bool CheckSphere(
        const Vector3& center, float radius, LayerMask mask = DefaultRaycastLayers(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // Orders hits by distance; equal distances keep their order.
    static void SortByDistance(std::vector<RaycastHit>& hits);
};

}  // namespace engine
