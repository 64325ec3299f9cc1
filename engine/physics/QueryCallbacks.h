#pragma once

// Bullet result callbacks of the physics world's queries. Internal to the
// physics layer.

#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/core/math/Vector3.h"
#include "engine/physics/QueryFilter.h"

namespace engine {

class ContactMemo;
class PhysicsBody;

// One collider found by a cast: the nearest contact of that collider.
struct CastContact {
    PhysicsBody* body;
    float fraction;    // along the cast segment, 0..1
    btVector3 point;   // world space
    btVector3 normal;  // world space, unit
};

// Collects the ray's hits, one per collider (its nearest), in the order
// Bullet finds them; with `nearestOnly`, only the nearest of all. A collider
// that contains the ray's origin is not reported.
class RayCollector final : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const QueryFilter& filter, const Vector3& origin, bool nearestOnly);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override;

    std::vector<CastContact> found;

private:
    QueryFilter filter_;
    Vector3 origin_;
    bool nearestOnly_;
};

// The same for a sphere swept along a segment; colliders listed in `skip`
// (those the sphere overlaps where it starts) are not reported.
class SweepCollector final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCollector(const QueryFilter& filter, const std::vector<PhysicsBody*>& skip,
                   bool nearestOnly);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override;

    std::vector<CastContact> found;

private:
    QueryFilter filter_;
    const std::vector<PhysicsBody*>& skip_;
    bool nearestOnly_;
};

// Collects the colliders touching or overlapping a query object, each once,
// in the order found. `excludeObjectOf` (optional) leaves out the colliders
// of that collider's own game object; `firstOnly` stops caring after one.
class ContactCollector final : public btCollisionWorld::ContactResultCallback {
public:
    ContactCollector(const QueryFilter& filter, const btCollisionObject& query,
                     const PhysicsBody* excludeObjectOf, bool firstOnly);

    // Answers pairs `memo` knows for the query body `query` without the
    // narrow test; Remember() then stores what the narrow tests found.
    void UseMemo(ContactMemo& memo, const PhysicsBody& query);
    void Remember() const;

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0,
                             int part0, int index0, const btCollisionObjectWrapper* wrap1,
                             int part1, int index1) override;

    // Bullet asks needsCollision through a const callback; a pair the memo
    // answers is recorded there.
    mutable std::vector<PhysicsBody*> found;

private:
    void Add(PhysicsBody* body) const;

    QueryFilter filter_;
    const btCollisionObject& query_;
    const PhysicsBody* exclude_;
    bool firstOnly_;
    ContactMemo* memo_ = nullptr;
    const PhysicsBody* memoQuery_ = nullptr;
    // The bodies given to the narrow test.
    mutable std::vector<const PhysicsBody*> tested_;
};

}  // namespace engine
