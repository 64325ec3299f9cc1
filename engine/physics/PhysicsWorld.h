#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/core/math/Ray.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics/ContactMemo.h"
#include "engine/physics/QueryFilter.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/TriggerContacts.h"

class btCollisionDispatcher;
class btCollisionWorld;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btOverlappingPairCache;

namespace engine {

class Collider;
class PhysicsBody;
class Transform;

// The colliders of one world in a Bullet collision world (no dynamics), the
// queries against them, and trigger contacts at every fixed step. Made on
// demand by the first collider that is enabled (Of), owned by the world.
//
// Queries bring the colliders up to date with their transforms and shapes
// before they run, so they see the scene as it is at the moment of the call.
// Only what changed since the last query is brought up to date (colliders
// whose shape or centre changed, colliders on or below a transform that
// moved), each with one update of its broadphase box, so the cost follows
// the number of changes rather than the number of colliders. Bullet's
// broadphase keeps no overlapping pairs: every query and trigger test asks
// the tree itself. Results are deterministic: overlaps come in instance-id order,
// all-hits casts in the order the broadphase finds them (the same for the
// same scene built the same way), one hit per collider (its nearest).
// The contracts of the queries are those of Physics, which calls them on the
// current world.
class PhysicsWorld final : public WorldService {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world's physics, made and added to it on first use.
    [[nodiscard]] static PhysicsWorld& Of(World& world);
    // The world's physics, or null when it has none yet (or `world` is null).
    [[nodiscard]] static PhysicsWorld* Find(const World* world);

    [[nodiscard]] bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                               const QueryFilter& filter);
    [[nodiscard]] std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance,
                                                     const QueryFilter& filter);
    [[nodiscard]] bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                                  const QueryFilter& filter);
    [[nodiscard]] std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius,
                                                        float maxDistance,
                                                        const QueryFilter& filter);
    [[nodiscard]] std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                       const QueryFilter& filter);
    [[nodiscard]] bool CheckSphere(const Vector3& center, float radius, const QueryFilter& filter);

    // Colliders in the world (active and enabled), and trigger pairs that
    // are inside each other as of the last fixed step.
    [[nodiscard]] std::size_t ColliderCount() const { return bodies_.size(); }
    [[nodiscard]] std::size_t TriggerPairCount() const { return contacts_.PairCount(); }

    // Trigger contacts of the fixed step (see TriggerContacts).
    void FixedStep() override;

private:
    friend class Collider;

    // From Collider: OnEnable, OnDisable (reports exits), the destructor
    // (reports nothing), and shape or centre changes.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Detach(Collider& collider);
    // The collider's shape or centre changed: its body is rebuilt at the next
    // query.
    void MarkChanged(Collider& collider);

    // From the transform hook: a transform of this world moved (or changed
    // parent), and with it every collider on it and below it.
    static void TransformChanged(Transform& transform);
    void NoteMoved(Transform& transform);

    void Sync();
    void SyncBelow(Transform& transform);
    // Syncs every body on or below one of `moved`, in body order.
    void SyncBodiesBelow(const std::vector<Ref<Transform>>& moved);

    // The part of a ray inside the colliders' overall box (grown by `grow`):
    // metres from the origin where it starts, its length, and its ends.
    struct Segment {
        float start = 0.0f;
        float length = 0.0f;
        Vector3 from;
        Vector3 to;
    };
    [[nodiscard]] bool Clip(const Vector3& origin, const Vector3& direction, float maxDistance,
                            float grow, Segment& segment) const;

    struct Cast {
        Ray ray;
        float radius = 0.0f;
        float maxDistance = 0.0f;
        QueryFilter filter;
        bool nearestOnly = false;
        bool reportStartOverlaps = false;
    };
    [[nodiscard]] std::vector<RaycastHit> RunCast(const Cast& cast);
    // The bodies touching or inside a sphere, in the order found.
    [[nodiscard]] std::vector<PhysicsBody*> Touching(const Vector3& center, float radius,
                                                     const QueryFilter& filter, bool firstOnly);
    void DetachBody(Collider& collider);

    World& world_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btOverlappingPairCache> pairCache_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btCollisionWorld> collisionWorld_;
    // After Bullet's world, so that the bodies go first.
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    TriggerContacts contacts_;
    // The trigger pass's narrow tests of pairs that have not moved since.
    ContactMemo contactMemo_;
    // Changes waiting for the next query. Refs, as a collider or transform
    // may be destroyed before then; duplicates of a transform are dropped at
    // the query. Past a bound on moved transforms (a frame that moves nearly
    // everything) every body is checked instead.
    std::vector<Ref<Collider>> changed_;
    std::vector<Ref<Transform>> moved_;
    bool syncAll_ = false;
    std::vector<Collider*> scratch_;
};

}  // namespace engine
