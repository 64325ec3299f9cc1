/*
 * Keeps one PhysicsBody per enabled collider in a Bullet collision world and answers ray, sphere
 * and trigger questions against them. Between queries, changed colliders and moved transforms are
 * merely noted in lists; Sync works the lists off, so each query and each fixed step calls it
 * before asking Bullet anything. Casts then go through RunCast, which clips the ray to the
 * broadphase box and turns contact fractions back into distances, while overlap queries go through
 * Touching. A collider's physics_ and bodyIndex_ mirror its place in bodies_, and the two must
 * change together.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/QueryCallbacks.h"

namespace engine {

namespace {

// Which physics belongs to which world; a handful of entries at most.
std::vector<std::pair<const World*, PhysicsWorld*>>& Registry() {
    // Built on the first call, so it exists by the time a world registers. It holds plain
    // pointers: the PhysicsWorld constructor adds an entry and the destructor takes it out.
    static std::vector<std::pair<const World*, PhysicsWorld*>> registry;
    return registry;
}

// Moved transforms kept for the next query before every body is checked
// instead: a few per collider, at least this many.
constexpr std::size_t kMinMovedBound = 64;

// Walking down from each moved transform looks at every object below it
// (an animated character's bones among them); checking each body's parents
// instead costs a few lookups a body. The walk is kept for a handful of moves
// among many bodies.
constexpr std::size_t kBodiesPerMovedForWalk = 4;

// How far past the colliders' overall box a cast segment reaches.
constexpr float kSegmentSlack = 1.0f;
// Shorter casts find nothing: Bullet needs a direction to walk along.
constexpr float kMinCastLength = 1e-6f;

// A negative or NaN radius finds nothing; it is a caller's mistake, so say so.
bool UsableRadius(float radius, const char* query) {
    // A comparison with NaN is false, so this one test sends both negative and NaN radii to the
    // warning.
    if (radius >= 0.0f) {
        return true;
    }
    Debug::LogWarningFormat("{0} with radius {1}: a radius must be 0 or more; nothing is found",
                            query, radius);
    return false;
}

// Orders bodies by something that depends neither on addresses nor on the shape of the broadphase
// tree, so that overlap results are repeatable.
bool ByInstanceId(const PhysicsBody* a, const PhysicsBody* b) {
    return a->GetCollider().GetInstanceID() < b->GetCollider().GetInstanceID();
}

}  // namespace

// The initialisers follow the order of the members: each Bullet object is handed raw pointers to
// ones built before it, so reordering the members would pass on pointers that are not set yet.
PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      // Queries walk the broadphase tree directly; the pairs a regular cache
      // would keep are never read, and cleaning them out on every removal
      // costs as much as all the pairs there are.
      pairCache_(std::make_unique<btNullPairCache>()),
      broadphase_(std::make_unique<btDbvtBroadphase>(pairCache_.get())),
      collisionWorld_(std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(),
                                                         configuration_.get())) {
    // From here on Find, and through it the transform hook, can reach this world's physics.
    Registry().emplace_back(&world_, this);
    // The hook is a static function that looks up the right physics itself, so setting it again
    // for a second world changes nothing.
    Transform::SetChangeHook(&PhysicsWorld::TransformChanged);
}

// Bodies leave while Bullet's world still exists, and each collider's back pointer is cleared so
// that none is left naming a destroyed world.
PhysicsWorld::~PhysicsWorld() {
    for (const auto& body : bodies_) {
        body->Leave(*collisionWorld_);
        body->GetCollider().physics_ = nullptr;
    }
    bodies_.clear();
    auto& registry = Registry();
    std::erase_if(registry, [this](const auto& entry) { return entry.second == this; });
}

// The constructor registers the new object, so the next call for the same world is answered by
// Find and no second service is added.
PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (PhysicsWorld* existing = Find(&world)) {
        return *existing;
    }
    return world.AddService<PhysicsWorld>(world);
}

PhysicsWorld* PhysicsWorld::Find(const World* world) {
    for (const auto& [owner, physics] : Registry()) {
        if (owner == world) {
            return physics;
        }
    }
    return nullptr;
}

// ---- colliders ----

void PhysicsWorld::Add(Collider& collider) {
    // Adding a collider that is already here does nothing, so it cannot get two bodies.
    if (collider.physics_ == this) {
        return;
    }
    auto body = std::make_unique<PhysicsBody>(collider);
    // A new body has read nothing yet, so it needs the full read of shape, centre and transform; a
    // pose change noted earlier is covered by it.
    body->Sync(*collisionWorld_, true);
    collider.physics_ = this;
    // The size before push_back is the slot the body is about to take.
    collider.bodyIndex_ = bodies_.size();
    bodies_.push_back(std::move(body));
}

// The body goes first, so while the contacts are being forgotten this collider is already out of
// ColliderCount and of Bullet's world.
void PhysicsWorld::Remove(Collider& collider) {
    DetachBody(collider);
    contacts_.Forget(collider);
}

void PhysicsWorld::Detach(Collider& collider) {
    DetachBody(collider);
}

// Removes in constant time by filling the gap with the last body. With bodies A, B, C, D, removing
// B moves D to slot 1 and leaves A, D, C. The order of bodies_ is therefore not the order of
// adding.
void PhysicsWorld::DetachBody(Collider& collider) {
    if (collider.physics_ != this) {
        return;
    }
    const std::size_t index = collider.bodyIndex_;
    // Must come before the slot is overwritten or popped, as either destroys the body and its
    // Bullet object.
    bodies_[index]->Leave(*collisionWorld_);
    if (index + 1 != bodies_.size()) {
        bodies_[index] = std::move(bodies_.back());
        // The moved body's collider still holds its old slot; without this its next sync or
        // removal would hit the wrong body or run past the end.
        bodies_[index]->GetCollider().bodyIndex_ = index;
    }
    bodies_.pop_back();
    collider.physics_ = nullptr;
}

void PhysicsWorld::MarkChanged(Collider& collider) {
    // The flag keeps a collider in the list at most once, however often it changes between two
    // queries. Sync clears it.
    if (!collider.changeQueued_) {
        collider.changeQueued_ = true;
        changed_.emplace_back(collider);
    }
}

void PhysicsWorld::TransformChanged(Transform& transform) {
    // A world whose physics was never made has no entry, and its moves cost just this lookup.
    if (PhysicsWorld* physics = Find(&transform.GetGameObject().GetWorld())) {
        physics->NoteMoved(transform);
    }
}

void PhysicsWorld::NoteMoved(Transform& transform) {
    if (syncAll_ || bodies_.empty()) {
        // Nothing to move yet: a collider added later reads its pose then.
        return;
    }
    // With 10 bodies the bound is 64 entries, with 100 it is 400. At the bound the list is dropped
    // and syncAll_ takes over, so a long run of moves without a query cannot grow it further.
    if (moved_.size() >= std::max(kMinMovedBound, 4 * bodies_.size())) {
        syncAll_ = true;
        moved_.clear();
        return;
    }
    moved_.emplace_back(transform);
}

// Full reads of changed colliders come first, then the moves. A collider in both lists is synced
// twice, the second time for its transform alone.
void PhysicsWorld::Sync() {
    for (const Ref<Collider>& ref : changed_) {
        if (Collider* collider = ref.Get()) {
            // Cleared even when the collider is no longer in this world, or its later changes
            // would never be queued again.
            collider->changeQueued_ = false;
            if (collider->physics_ == this) {
                bodies_[collider->bodyIndex_]->Sync(*collisionWorld_, true);
            }
        }
    }
    changed_.clear();
    // The moved list is empty in this case: NoteMoved cleared it when setting the flag and adds
    // nothing while the flag stands.
    if (syncAll_) {
        for (const auto& body : bodies_) {
            body->Sync(*collisionWorld_, false);
        }
        syncAll_ = false;
        return;
    }
    if (moved_.empty()) {
        return;
    }
    // Sorting puts equal refs side by side, which is what unique needs to drop a transform that
    // moved several times.
    std::sort(moved_.begin(), moved_.end());
    moved_.erase(std::unique(moved_.begin(), moved_.end()), moved_.end());
    std::vector<Ref<Transform>> moved;
    // Leaves the member list empty for the next round while the local one is worked through.
    moved.swap(moved_);
    // With 100 bodies, 3 moved transforms give 12 and are walked downwards; 30 give 120, and
    // checking each body's parents is taken to be cheaper.
    if (moved.size() * kBodiesPerMovedForWalk >= bodies_.size()) {
        SyncBodiesBelow(moved);
        return;
    }
    for (const Ref<Transform>& ref : moved) {
        if (Transform* transform = ref.Get()) {
            SyncBelow(*transform);
        }
    }
}

void PhysicsWorld::SyncBodiesBelow(const std::vector<Ref<Transform>>& moved) {
    // Refs to destroyed transforms are left out, so the lookups below compare against live
    // objects.
    std::unordered_set<const Transform*> live;
    live.reserve(moved.size());
    for (const Ref<Transform>& ref : moved) {
        if (const Transform* transform = ref.Get()) {
            live.insert(transform);
        }
    }
    for (const auto& body : bodies_) {
        // Starts at the collider's own transform and climbs to the root. The first match ends the
        // climb, so a body is synced once even when several of its ancestors moved.
        for (const Transform* t = &body->GetCollider().GetTransform(); t != nullptr;
             t = t->Parent()) {
            if (live.contains(t)) {
                body->Sync(*collisionWorld_, false);
                break;
            }
        }
    }
}

void PhysicsWorld::SyncBelow(Transform& transform) {
    scratch_.clear();
    transform.GetGameObject().GetComponents(scratch_);
    for (Collider* collider : scratch_) {
        // Colliders on the object that are not in this world, such as disabled ones, have no valid
        // bodyIndex_ here and are passed over.
        if (collider->physics_ == this) {
            bodies_[collider->bodyIndex_]->Sync(*collisionWorld_, false);
        }
    }
    // The recursion refills scratch_, which is fine only because this level has finished with it.
    // Moving the child loop into the collider loop would break that.
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) {
        SyncBelow(transform.GetChild(i));
    }
}

// ---- triggers ----

void PhysicsWorld::FixedStep() {
    Sync();
    std::vector<TriggerContacts::Pair> found;
    const QueryFilter everything;
    for (const auto& body : bodies_) {
        // Only triggers start a test, so a pair of two solid colliders is never looked for, while
        // a solid one inside a trigger is found from the trigger's side.
        if (!body->InWorld() || !body->GetCollider().IsTrigger()) {
            continue;
        }
        ContactCollector collector(everything, body->Object(), body.get(), false);
        // The memo must be set before contactTest, which consults it for each candidate, and
        // Remember must follow the test, since it judges by the finished list.
        collector.UseMemo(contactMemo_, *body);
        collisionWorld_->contactTest(&body->Object(), collector);
        collector.Remember();
        for (PhysicsBody* other : collector.found) {
            Collider* a = &body->GetCollider();
            Collider* b = &other->GetCollider();
            // Puts the smaller id first. Two triggers inside each other are found once from either
            // side, and both finds become the same pair.
            if (b->GetInstanceID() < a->GetInstanceID()) {
                std::swap(a, b);
            }
            found.emplace_back(a, b);
        }
    }
    const auto byIds = [](const TriggerContacts::Pair& x, const TriggerContacts::Pair& y) {
        return std::pair(x.first->GetInstanceID(), x.second->GetInstanceID()) <
               std::pair(y.first->GetInstanceID(), y.second->GetInstanceID());
    };
    // Comes after the last trigger's test, so the round covers the lookups and stores of the whole
    // step.
    contactMemo_.EndRound();
    // Sorting by ids makes the order independent of bodies_ and brings the duplicates together for
    // unique.
    std::sort(found.begin(), found.end(), byIds);
    found.erase(std::unique(found.begin(), found.end()), found.end());
    contacts_.Step(found);
}

// ---- queries ----

bool PhysicsWorld::Clip(const Vector3& origin, const Vector3& direction, float maxDistance,
                        float grow, Segment& segment) const {
    // Without objects there is no box to clip against.
    if (collisionWorld_->getNumCollisionObjects() == 0) {
        return false;
    }
    btVector3 lo;
    btVector3 hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    const Vector3 min = FromBullet(lo) - Vector3::One() * (grow + kSegmentSlack);
    const Vector3 max = FromBullet(hi) + Vector3::One() * (grow + kSegmentSlack);
    // Narrows the range t0..t1 to where the ray is between both faces on each axis. For a box from
    // -1 to 1, grow 0, origin (-10, 0, 0) and direction (1, 0, 0), the slack widens it to -2..2,
    // so x gives 8..12: start 8, length 4. An infinite maxDistance ends up finite this way.
    float t0 = 0.0f;
    float t1 = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = direction[axis];
        // Parallel to these two faces, the ray is between them all along or not at all, and
        // dividing by zero is avoided.
        if (d == 0.0f) {
            if (o < min[axis] || o > max[axis]) {
                return false;
            }
            continue;
        }
        float near = (min[axis] - o) / d;
        float far = (max[axis] - o) / d;
        if (near > far) {
            std::swap(near, far);
        }
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
    }
    // Written as a negation so that NaN is rejected too, along with rays that miss the box, where
    // t1 is below t0.
    if (!(t1 - t0 > kMinCastLength)) {
        return false;
    }
    segment.start = t0;
    segment.length = t1 - t0;
    segment.from = origin + direction * t0;
    segment.to = origin + direction * t1;
    return true;
}

std::vector<PhysicsBody*> PhysicsWorld::Touching(const Vector3& center, float radius,
                                                 const QueryFilter& filter, bool firstOnly) {
    // A radius of 0 is raised to the smallest shape size, so a point query still has a sphere to
    // test with. The sphere is declared before the probe that points to it and so outlives it.
    btSphereShape sphere(std::max(radius, ColliderShape::kMinDimension));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    ContactCollector collector(filter, probe, nullptr, firstOnly);
    collisionWorld_->contactTest(&probe, collector);
    // A member is not moved out by a plain return; without std::move the list would be copied.
    return std::move(collector.found);
}

std::vector<RaycastHit> PhysicsWorld::RunCast(const Cast& cast) {
    const Vector3 origin = cast.ray.origin;
    const Vector3 direction = cast.ray.direction.Normalized();
    // A unit direction has a squared length near 1 and a zero one 0, so 0.5 tells them apart. The
    // negated distance test also catches NaN. Bad input returns before Sync, leaving pending
    // changes queued.
    if (!origin.IsFinite() || !direction.IsFinite() || direction.SqrMagnitude() < 0.5f ||
        !(cast.maxDistance > 0.0f) || !UsableRadius(cast.radius, "A sphere cast")) {
        return {};
    }
    // Must precede Clip, which reads the overall box that the sync may move.
    Sync();
    Segment segment;
    if (!Clip(origin, direction, cast.maxDistance, cast.radius, segment)) {
        return {};
    }
    std::vector<RaycastHit> hits;
    std::vector<CastContact> contacts;
    if (cast.radius < ColliderShape::kMinDimension) {
        RayCollector collector(cast.filter, origin, cast.nearestOnly);
        collisionWorld_->rayTest(ToBullet(segment.from), ToBullet(segment.to), collector);
        contacts = std::move(collector.found);
    } else {
        // Tested at the true origin, not at the clipped start. These bodies are left out of the
        // sweep below, so a collider is not reported twice.
        std::vector<PhysicsBody*> start = Touching(origin, cast.radius, cast.filter, false);
        std::sort(start.begin(), start.end(), ByInstanceId);
        if (cast.reportStartOverlaps) {
            for (PhysicsBody* body : start) {
                // There is no surface to report for an overlap at the start, so the hit gets the
                // origin, a normal facing back along the cast, and distance 0.
                hits.push_back(
                    RaycastHit{Ref<Collider>(body->GetCollider()), origin, -direction, 0.0f});
            }
        }
        const btSphereShape sphere(cast.radius);
        const btQuaternion identity = btQuaternion::getIdentity();
        SweepCollector collector(cast.filter, start, cast.nearestOnly);
        collisionWorld_->convexSweepTest(&sphere, btTransform(identity, ToBullet(segment.from)),
                                         btTransform(identity, ToBullet(segment.to)), collector);
        contacts = std::move(collector.found);
    }
    for (const CastContact& c : contacts) {
        // Fractions run along the clipped segment, not the whole ray. With start 8 and length 4, a
        // fraction of 0.25 is 9 metres from the origin.
        const float distance = segment.start + c.fraction * segment.length;
        // The ray collector leaves the contact's point unset, so for rays it is computed from the
        // distance.
        const Vector3 point = cast.radius < ColliderShape::kMinDimension
                                  ? origin + direction * distance
                                  : FromBullet(c.point);
        hits.push_back(RaycastHit{Ref<Collider>(c.body->GetCollider()), point, FromBullet(c.normal),
                                  distance});
    }
    return hits;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                           const QueryFilter& filter) {
    std::vector<RaycastHit> hits = RunCast({ray, 0.0f, maxDistance, filter, true, false});
    // With nearestOnly there is at most one hit. On a miss the caller's hit is reset, so no old
    // values remain in it.
    hit = hits.empty() ? RaycastHit{} : hits.front();
    return !hits.empty();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance,
                                                 const QueryFilter& filter) {
    return RunCast({ray, 0.0f, maxDistance, filter, false, false});
}

bool PhysicsWorld::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                              const QueryFilter& filter) {
    // Start overlaps are neither reported nor swept, so a sphere that begins inside a collider
    // finds the nearest of the others.
    std::vector<RaycastHit> hits = RunCast({ray, radius, maxDistance, filter, true, false});
    hit = hits.empty() ? RaycastHit{} : hits.front();
    return !hits.empty();
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Ray& ray, float radius, float maxDistance,
                                                    const QueryFilter& filter) {
    return RunCast({ray, radius, maxDistance, filter, false, true});
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                   const QueryFilter& filter) {
    if (!center.IsFinite() || !UsableRadius(radius, "OverlapSphere")) {
        return {};
    }
    Sync();
    std::vector<PhysicsBody*> bodies = Touching(center, radius, filter, false);
    std::sort(bodies.begin(), bodies.end(), ByInstanceId);
    std::vector<Collider*> colliders;
    colliders.reserve(bodies.size());
    for (PhysicsBody* body : bodies) {
        colliders.push_back(&body->GetCollider());
    }
    return colliders;
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, const QueryFilter& filter) {
    if (!center.IsFinite() || !UsableRadius(radius, "CheckSphere")) {
        return false;
    }
    Sync();
    // Asks for the first contact alone, so there is nothing to sort.
    return !Touching(center, radius, filter, true).empty();
}

}  // namespace engine
