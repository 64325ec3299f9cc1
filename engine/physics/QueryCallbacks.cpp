/*
 * Filters and gathers what Bullet finds for the casts and contact tests. For each candidate from
 * the broadphase Bullet first asks needsCollision, where filters, exclusions and remembered
 * answers save the narrow test, and then passes actual hits to addSingleResult. Casts keep their
 * hits through Keep, whose return value limits how far Bullet goes on looking. Contact tests
 * gather bodies through Add, from either of the two callbacks, and Remember stores the narrow
 * results once the test is over.
 */
#include "engine/physics/QueryCallbacks.h"

#include <algorithm>
#include <optional>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactMemo.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

namespace {

// Holds only for proxies of objects made by PhysicsBody, as Of requires.
const PhysicsBody& BodyOf(const btBroadphaseProxy* proxy) {
    return PhysicsBody::Of(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Keeps one contact per collider, its nearest, where it was first found.
void Record(std::vector<CastContact>& found, const CastContact& contact) {
    // Hits A at 0.6, B at 0.5 and A at 0.3 leave A at 0.3 followed by B at 0.5: a nearer contact
    // takes over the collider's slot, so the order of first finding stays.
    auto same = std::find_if(found.begin(), found.end(),
                             [&](const CastContact& c) { return c.body == contact.body; });
    if (same == found.end()) {
        found.push_back(contact);
    } else if (contact.fraction < same->fraction) {
        *same = contact;
    }
}

// Keeps a contact of a cast and returns how far the cast looks from now on: with
// `nearestOnly` the contact replaces what was found and the cast looks no farther than its
// `fraction`; else each collider keeps its nearest contact and the reach stays `closest`.
btScalar Keep(std::vector<CastContact>& found, const CastContact& contact, bool nearestOnly,
              btScalar fraction, btScalar closest) {
    // The reach must not shrink here, or colliders behind the first hit would be lost.
    if (!nearestOnly) {
        Record(found, contact);
        return closest;
    }
    // No comparison is needed, since Bullet passes on hits nearer than the current limit. A hit at
    // 0.7 lowers the limit to 0.7, and one at 0.4 then replaces it.
    found.assign(1, contact);
    return fraction;
}

// Directions need the rotation but not the position, hence the basis alone. A zero normal is
// returned as it is rather than divided by zero.
btVector3 WorldNormal(const btVector3& normal, bool inWorldSpace, const btCollisionObject& o) {
    const btVector3 n = inWorldSpace ? normal : o.getWorldTransform().getBasis() * normal;
    const btScalar length = n.length();
    return length > 0 ? n / length : n;
}

}  // namespace

// The collider must pass both tests; any trigger setting other than Ignore lets triggers through
// to the layer mask.
bool QueryFilter::Accepts(const Collider& collider) const {
    if (triggers == QueryTriggerInteraction::Ignore && collider.IsTrigger()) {
        return false;
    }
    return mask.Contains(collider.GetGameObject().Layer());
}

// ---- rays ----

RayCollector::RayCollector(const QueryFilter& filter, const Vector3& origin, bool nearestOnly)
    : filter_(filter), origin_(origin), nearestOnly_(nearestOnly) {
    // Bullet's default convex ray test misses surfaces within about a
    // centimetre of the ray's origin; the GJK one is exact there.
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
}

bool RayCollector::needsCollision(btBroadphaseProxy* proxy) const {
    return filter_.Accepts(BodyOf(proxy).GetCollider());
}

btScalar RayCollector::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                       bool normalInWorldSpace) {
    PhysicsBody& body = PhysicsBody::Of(*result.m_collisionObject);
    // A ray that starts inside a collider (a character looking out of its
    // own capsule) does not see that collider.
    if (body.ContainsPoint(origin_)) {
        // Returning the limit unchanged drops this hit while the ray goes on to the colliders
        // beyond it.
        return m_closestHitFraction;
    }
    // The point stays unset; whoever reads the contact has to work it out from the fraction.
    const CastContact contact{
        &body, static_cast<float>(result.m_hitFraction), btVector3(),
        WorldNormal(result.m_hitNormalLocal, normalInWorldSpace, *result.m_collisionObject)};
    // Bullet's hasHit() on the callback reads this member.
    m_collisionObject = result.m_collisionObject;
    m_closestHitFraction =
        Keep(found, contact, nearestOnly_, result.m_hitFraction, m_closestHitFraction);
    return m_closestHitFraction;
}

// ---- sphere sweeps ----

SweepCollector::SweepCollector(const QueryFilter& filter, const std::vector<PhysicsBody*>& skip,
                               bool nearestOnly)
    : filter_(filter), skip_(skip), nearestOnly_(nearestOnly) {}

bool SweepCollector::needsCollision(btBroadphaseProxy* proxy) const {
    const PhysicsBody& body = BodyOf(proxy);
    // The skip list is held by reference, so it must outlive the collector and stay unchanged
    // during the sweep.
    return filter_.Accepts(body.GetCollider()) &&
           std::find(skip_.begin(), skip_.end(), &body) == skip_.end();
}

btScalar SweepCollector::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                         bool normalInWorldSpace) {
    PhysicsBody& body = PhysicsBody::Of(*result.m_hitCollisionObject);
    // Despite its name, Bullet gives m_hitPointLocal in world space for convex sweeps, so it is
    // taken without a transform.
    const CastContact contact{
        &body, static_cast<float>(result.m_hitFraction), result.m_hitPointLocal,
        WorldNormal(result.m_hitNormalLocal, normalInWorldSpace, *result.m_hitCollisionObject)};
    m_closestHitFraction =
        Keep(found, contact, nearestOnly_, result.m_hitFraction, m_closestHitFraction);
    return m_closestHitFraction;
}

// ---- contacts ----

ContactCollector::ContactCollector(const QueryFilter& filter, const btCollisionObject& query,
                                   const PhysicsBody* excludeObjectOf, bool firstOnly)
    : filter_(filter), query_(query), exclude_(excludeObjectOf), firstOnly_(firstOnly) {}

// Both pointers are kept, so the memo and the query body must live until Remember has run.
void ContactCollector::UseMemo(ContactMemo& memo, const PhysicsBody& query) {
    memo_ = &memo;
    memoQuery_ = &query;
}

void ContactCollector::Remember() const {
    if (memo_ == nullptr) {
        return;
    }
    // Bodies the memo answered are not in tested_ and are not stored again. Those whose boxes met
    // but gave no contact are stored as not touching, which spares their next test as well.
    for (const PhysicsBody* body : tested_) {
        const bool touching = std::find(found.begin(), found.end(), body) != found.end();
        memo_->Store(*memoQuery_, *body, touching);
    }
}

bool ContactCollector::needsCollision(btBroadphaseProxy* proxy) const {
    // Once one body is found, the remaining candidates are turned away before their narrow test.
    if (firstOnly_ && !found.empty()) {
        return false;
    }
    PhysicsBody& body =
        PhysicsBody::Of(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    // This also leaves out the excluded body itself, which shares its own game object.
    if (exclude_ != nullptr &&
        &body.GetCollider().GetGameObject() == &exclude_->GetCollider().GetGameObject()) {
        return false;
    }
    if (!filter_.Accepts(body.GetCollider())) {
        return false;
    }
    if (memo_ != nullptr) {
        // An empty result means the pair is unknown and must be tested; a stored false is an
        // answer and skips the test just as a stored true does.
        if (const std::optional<bool> touching = memo_->Find(*memoQuery_, body)) {
            if (*touching) {
                Add(&body);
            }
            return false;
        }
        // Noted before the test runs, so that Remember can tell a tested miss from a body that was
        // never a candidate.
        tested_.push_back(&body);
    }
    return true;
}

btScalar ContactCollector::addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* wrap0,
                                           int, int, const btCollisionObjectWrapper* wrap1, int,
                                           int) {
    // The query object may be on either side of the pair, so the other body is picked by address.
    const btCollisionObject* other = wrap0->getCollisionObject() == &query_
                                         ? wrap1->getCollisionObject()
                                         : wrap0->getCollisionObject();
    Add(&PhysicsBody::Of(*other));
    return 0;
}

void ContactCollector::Add(PhysicsBody* body) const {
    // One pair can yield several contact points, each with its own call, but the body is listed
    // once.
    if (std::find(found.begin(), found.end(), body) == found.end()) {
        found.push_back(body);
    }
}

}  // namespace engine
