/*
 * Checks the queries that use a sphere: overlap lists, yes-or-no checks, and sphere casts for the
 * nearest or for all hits. Each test starts from a fresh floor and two walls and adds its own
 * colliders where it needs them. The expected numbers come from plain geometry: a cast measures
 * how far the centre travels, so a sphere stops its own radius short of a flat face. Overlap
 * results are compared in the order they arrive, while the hits of a cast are sorted by distance
 * first, apart from those that overlap the start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using test::ExpectNear;

class SphereQueries : public test::PhysicsTest {
protected:
    void SetUp() override { BuildFloorAndWalls(); }

    // Turns colliders into object names in the order given, so a failed comparison prints readable
    // names instead of pointers.
    static std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> names;
        for (const Collider* c : colliders) {
            names.push_back(c->GetGameObject().Name());
        }
        return names;
    }
};

TEST_F(SphereQueries, OverlapsComeInInstanceIdOrder) {
    // Made in one order, placed so that neither distance nor placement
    // matches it.
    SphereCollider& c = Make<SphereCollider>("C", {0, 1, -3});
    BoxCollider& a = MakeBox("A", {1.5f, 1, -4}, {1, 1, 1});
    CapsuleCollider& b = Make<CapsuleCollider>("B", {-1, 1, -4.5f});
    std::vector<Collider*> expected{&c, &a, &b};
    // The expected order is taken from the ids themselves, not from an assumption about how ids
    // are handed out.
    std::sort(expected.begin(), expected.end(),
              [](Collider* x, Collider* y) { return x->GetInstanceID() < y->GetInstanceID(); });

    const std::vector<Collider*> found =
        Physics::OverlapSphere({0, 1, -4}, 2.0f, LayerMask::EverythingExcept({"Floor"}));
    EXPECT_EQ(Names(found), Names(expected));
    b.GetTransform().SetPosition({-1, 1, -3.5f});
    a.GetTransform().SetPosition({1.5f, 1, -4.5f});
    EXPECT_EQ(
        Names(Physics::OverlapSphere({0, 1, -4}, 2.0f, LayerMask::EverythingExcept({"Floor"}))),
        Names(expected))
        << "moving them changes nothing of the order";
    // The sphere reaches down to y = -1, so without the mask the floor is found too. It comes
    // first because SetUp made it before the others.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 1, -4}, 2.0f)),
              (std::vector<std::string>{"Floor", "C", "A", "B"}));
}

TEST_F(SphereQueries, OverlapAndCheckMeetSurfacesExactly) {
    // The wall's near face is at z = 4.9.
    struct Case {
        float z;
        float radius;
        bool touches;
    };
    // Radius plus position decides: 4.0 + 0.89 stays short of 4.9 and 4.0 + 0.91 passes it. Radius
    // 0 is a valid point test, true inside the wall at 5.0 and false at 4.89. The last row comes
    // from behind, where 6.0 - 1.2 = 4.8 passes the far face at 5.1.
    const Case cases[] = {
        {4.0f, 0.89f, false}, {4.0f, 0.91f, true}, {5.0f, 0.0f, true},
        {4.89f, 0.0f, false}, {3.0f, 1.0f, false}, {6.0f, 1.2f, true},
    };
    const LayerMask walls = LayerMask::GetMask({"Wall"});
    for (const Case& k : cases) {
        EXPECT_EQ(Physics::CheckSphere({0, 1, k.z}, k.radius, walls), k.touches)
            << "z " << k.z << " radius " << k.radius;
        EXPECT_EQ(Physics::OverlapSphere({0, 1, k.z}, k.radius, walls).size(), k.touches ? 1u : 0u);
    }
}

TEST_F(SphereQueries, ASphereCastStopsWhereTheSphereTouches) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Ray({0, 1, 0}, {0, 0, 1}), 0.5f, hit));
    EXPECT_EQ(hit.GetCollider(), wall);
    // The centre stops at 4.9 - 0.5 = 4.4, while the hit point lies on the wall itself at 4.9.
    EXPECT_NEAR(hit.distance, 4.4f, 1e-3f);
    ExpectNear(hit.point, {0, 1, 4.9f});
    ExpectNear(hit.normal, {0, 0, -1});

    // A post beside the path: the ray misses it, the sphere does not.
    SphereCollider& post = Make<SphereCollider>("Post", {0.6f, 1, 2});
    post.SetRadius(0.2f);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), hit, 3.0f));
    ASSERT_TRUE(Physics::SphereCast(Ray({0, 1, 0}, {0, 0, 1}), 0.5f, hit, 3.0f));
    EXPECT_EQ(hit.GetCollider(), &post);
    // Contact comes when the centres are 0.5 + 0.2 = 0.7 apart. With 0.6 of that sideways,
    // sqrt(0.49 - 0.36) = 0.36 is left along the path, giving about 1.64. The limit of 3 keeps the
    // wall out of both queries.
    EXPECT_NEAR(hit.distance, 2.0f - std::sqrt(0.49f - 0.36f), 1e-3f);
}

TEST_F(SphereQueries, OverlapsAtTheStartAreLeftOutOrListedFirst) {
    BoxCollider& crate = MakeBox("Crate", {0, 1, 0}, {1, 1, 1});
    const Ray ray({0, 1, 0.3f}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(ray, 0.3f, hit));
    EXPECT_EQ(hit.GetCollider(), wall) << "the crate around the start is not reported";

    const std::vector<RaycastHit> hits = Physics::SphereCastAll(ray, 0.3f);
    ASSERT_EQ(hits.size(), 3u);
    // A collider that overlaps the start has no point of first contact, so it is reported with
    // distance 0, the ray's origin as its point and a normal against the direction. It is expected
    // in front before any sorting; the rest are sorted here because their order is not promised.
    EXPECT_EQ(hits[0].GetCollider(), &crate);
    EXPECT_EQ(hits[0].distance, 0.0f);
    ExpectNear(hits[0].point, ray.origin);
    ExpectNear(hits[0].normal, {0, 0, -1});
    std::vector<RaycastHit> rest(hits.begin() + 1, hits.end());
    Physics::SortByDistance(rest);
    EXPECT_EQ(rest[0].GetCollider(), wall);
    // The start at 0.3 and the radius of 0.3 both come off 4.9, leaving 4.3.
    EXPECT_NEAR(rest[0].distance, 4.3f, 1e-3f);
    EXPECT_EQ(rest[1].GetCollider(), glass);
}

TEST_F(SphereQueries, ASphereCastOfRadiusZeroIsARay) {
    BoxCollider& crate = MakeBox("Crate", {0, 1, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Ray({0, 1, 0}, {0, 0, 1}), 0.0f, hit));
    EXPECT_EQ(hit.GetCollider(), wall) << "from inside the crate, like a ray";
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
    // From z = -3 the start is outside the crate, so the same crate now blocks.
    ASSERT_TRUE(Physics::SphereCast(Ray({0, 1, -3}, {0, 0, 1}), 0.0f, hit));
    EXPECT_EQ(hit.GetCollider(), &crate);
}

TEST_F(SphereQueries, ANegativeRadiusIsAWarningAndFindsNothing) {
    // The capture has to exist before the queries run. Four calls give four warnings, and the NaN
    // radius counts as one of them.
    LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::SphereCast(Ray({0, 1, 0}, {0, 0, 1}), -1.0f, hit));
    EXPECT_TRUE(Physics::SphereCastAll(Ray({0, 1, 0}, {0, 0, 1}), -1.0f).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 5}, -1.0f).empty());
    EXPECT_FALSE(Physics::CheckSphere({0, 1, 5}, std::nanf("")));
    EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "OverlapSphere with radius -1"));
}

TEST_F(SphereQueries, DisabledAndDestroyedCollidersAreNotFound) {
    const LayerMask walls = LayerMask::GetMask({"Wall"});
    wall->SetEnabled(false);
    EXPECT_FALSE(Physics::CheckSphere({0, 1, 5}, 0.5f, walls));
    wall->SetEnabled(true);
    EXPECT_TRUE(Physics::CheckSphere({0, 1, 5}, 0.5f, walls));
    // This destroys the collider component and not its object, and it takes effect when the step
    // ends the frame. The wall pointer is not used after that.
    world.Destroy(wall);
    world.Step(1.0f / 30);
    EXPECT_FALSE(Physics::CheckSphere({0, 1, 5}, 0.5f, walls));
    // The small sphere sits in the middle of the floor slab, so one result shows that the floor
    // was left untouched.
    EXPECT_EQ(Physics::OverlapSphere({0, -0.5f, 0}, 0.1f).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({0, -0.5f, 0}, 0.1f)[0], floor);
}

}  // namespace
}  // namespace engine
