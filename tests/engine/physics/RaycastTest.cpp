/*
 * Fires rays at a small scene and checks which collider answers and at what distance, point and
 * normal, both for the nearest hit and for all hits. The Raycasts fixture builds a new floor and
 * two walls for each of its tests, and the static Physics queries reach its world without being
 * handed it. Expected distances follow from face positions: a wall 0.2 m thick centred at z = 5 is
 * met 4.9 m from z = 0. Where a test changes the scene it keeps working on the same objects, so
 * later expectations build on earlier steps. The last test does without the fixture, in order to
 * query before a world or a collider exists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using test::ExpectNear;
using test::kFloorLayer;
using test::kGlassLayer;
using test::kWallLayer;

class Raycasts : public test::PhysicsTest {
protected:
    void SetUp() override { BuildFloorAndWalls(); }

    // The name of the nearest hit's object along +z at chest height, or "".
    std::string FirstAlongZ(LayerMask mask) {
        RaycastHit hit;
        // At y = 1 the ray runs level, 1 m above the floor's top and inside the walls' span of 0
        // to 3, so the floor cannot answer whatever the mask. No object in the scene has an empty
        // name, which keeps "" free to mean a miss.
        if (!Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), hit, Physics::Infinity, mask)) {
            return "";
        }
        return hit.GetGameObject()->Name();
    }
};

TEST_F(Raycasts, TheNearestColliderOnTheMaskBlocksTheRay) {
    struct Case {
        LayerMask mask;
        const char* expected;
    };
    // Taking "Wall" out of the mask lets the ray pass through it to the glass, so a masked-out
    // collider does not block. The "Default", "Floor" row has the floor on its mask and still
    // expects "", because the level ray never comes down to it.
    const Case cases[] = {
        {Physics::DefaultRaycastLayers(), "Wall"},
        {LayerMask::EverythingExcept({"Wall"}), "Glass"},
        {LayerMask::GetMask({"Glass"}), "Glass"},
        {LayerMask::GetMask({"Default", "Floor"}), ""},
        {LayerMask::Nothing(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstAlongZ(c.mask), c.expected) << "mask " << c.mask.value;
    }
}

TEST_F(Raycasts, AHitNamesColliderPointNormalAndDistance) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({1, 1, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.GetCollider(), wall);
    EXPECT_EQ(hit.GetTransform(), &wall->GetTransform());
    // The near face lies at 5 - 0.1 = 4.9. Starting at x = 1 instead of 0 shows that the hit point
    // follows the ray and is not the centre of the face.
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
    ExpectNear(hit.point, {1, 1, 4.9f});
    ExpectNear(hit.normal, {0, 0, -1});

    // The limits bracket the face at 4.9: 4.8 falls short and 4.95 reaches it. The same hit
    // variable still holds the wall from the query above, so the empty check after the miss proves
    // that a failed query resets it.
    EXPECT_FALSE(Physics::Raycast(Ray({1, 1, 0}, {0, 0, 1}), hit, 4.8f));
    EXPECT_FALSE(hit.GetCollider()) << "a miss leaves an empty hit";
    EXPECT_TRUE(Physics::Raycast(Ray({1, 1, 0}, {0, 0, 1}), hit, 4.95f));
}

TEST_F(Raycasts, ARayFromInsideACapsuleDoesNotSeeIt) {
    // The capsule spans y = 0.1 to 1.9, with its straight part between 0.4 and 1.6. A ray at y =
    // 1.4 therefore meets the cylinder side and not a cap, which puts the surface exactly 0.3 m
    // from the axis.
    CapsuleCollider& body = Make<CapsuleCollider>("Guard", {0, 1, 2});
    body.SetRadius(0.3f);
    body.SetHeight(1.8f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1.4f, 2}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.GetCollider(), wall) << "the chest ray leaves its own capsule unseen";
    // RaycastAll has to leave the capsule out as well; a caller that walks all hits would
    // otherwise find its own body among them.
    for (const RaycastHit& h : Physics::RaycastAll(Ray({0, 1.4f, 2}, {0, 0, 1}))) {
        EXPECT_NE(h.GetCollider(), &body);
    }

    ASSERT_TRUE(Physics::Raycast(Ray({0, 1.4f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.GetCollider(), &body) << "seen from outside, the capsule blocks";
    // The axis is at z = 2 and the radius is 0.3, so the front is met at 1.7.
    EXPECT_NEAR(hit.distance, 1.7f, 1e-3f);
}

TEST_F(Raycasts, AShortRayJustAboveTheFloorFindsItAndItsMaterial) {
    // A foot ray: starting millimetres above the surface must still hit it.
    for (float height : {0.5f, 0.05f, 0.005f}) {
        RaycastHit hit;
        // The wanted distance equals the start height, since the floor's top is y = 0. At 0.005 m
        // it is five times the tolerance, so a distance of 0 would still fail.
        ASSERT_TRUE(Physics::Raycast(Ray({0.3f, height, 0.2f}, {0, -1, 0}), hit, 1.0f,
                                     LayerMask::GetMask({"Floor", "Default"})))
            << "from " << height << " m";
        EXPECT_NEAR(hit.distance, height, 1e-3f);
        EXPECT_EQ(hit.GetCollider()->MaterialName(), "Concrete");
    }
    RaycastHit hit;
    // The start is 1 cm below the top of a floor that reaches down to y = -1. The 1 m ray would
    // leave through the underside at 0.99 m, so this also shows that the far face is not reported
    // from inside.
    EXPECT_FALSE(Physics::Raycast(Ray({0.3f, -0.01f, 0.2f}, {0, -1, 0}), hit, 1.0f))
        << "from inside the floor the floor is not seen";
}

TEST_F(Raycasts, AllHitsReportEachColliderOnceWithItsDistance) {
    // A closed mesh box: the ray crosses two of its triangles, one hit.
    MeshCollider& mesh = Make<MeshCollider>("Crate", {0, 1, 15});
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    // The source box supplies the triangles for the mesh. It has to stand unturned at the origin,
    // because its world triangles are then used as the mesh's local vertices; anywhere else its
    // offset would be added to the crate's position. It is switched off afterwards so that it
    // takes no part in the queries.
    BoxCollider& shapeSource = MakeBox("Source", {0, 0, 0}, {1, 1, 1}, kFloorLayer);
    shapeSource.AppendWorldTriangles(vertices, indices);
    shapeSource.SetEnabled(false);
    mesh.SetMesh(vertices, indices);

    std::vector<RaycastHit> hits = Physics::RaycastAll(Ray({0, 1, 0}, {0, 0, 1}));
    const std::vector<RaycastHit> again = Physics::RaycastAll(Ray({0, 1, 0}, {0, 0, 1}));
    ASSERT_EQ(hits.size(), 3u);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // RaycastAll promises no order by distance, just the same order for the same scene, so two
        // identical calls are compared here. The checks by index further down need SortByDistance
        // first.
        EXPECT_EQ(hits[i].collider, again[i].collider) << "the order as found repeats";
    }
    Physics::SortByDistance(hits);
    EXPECT_EQ(hits[0].GetCollider(), wall);
    EXPECT_EQ(hits[1].GetCollider(), glass);
    EXPECT_EQ(hits[2].GetCollider(), &mesh);
    EXPECT_NEAR(hits[0].distance, 4.9f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 9.9f, 1e-3f);
    // The crate is 1 m deep around z = 15, so its near face is at 14.5.
    EXPECT_NEAR(hits[2].distance, 14.5f, 1e-3f);
    ExpectNear(hits[2].normal, {0, 0, -1});

    // A limit of 12 keeps the hits at 4.9 and 9.9 and drops the crate at 14.5.
    EXPECT_EQ(Physics::RaycastAll(Ray({0, 1, 0}, {0, 0, 1}), 12.0f).size(), 2u);
    EXPECT_EQ(Physics::RaycastAll(Ray({0, 1, 0}, {0, 0, 1}), 100.0f, LayerMask::GetMask({"Glass"}))
                  .size(),
              1u);
}

TEST_F(Raycasts, TriggersAreHitUnlessTheQueryIgnoresThem) {
    BoxCollider& zone = MakeBox("Zone", {0, 1, 3}, {2, 2, 2});
    zone.SetIsTrigger(true);
    RaycastHit hit;
    // The zone is 2 m deep around z = 3, so its near face at z = 2 comes before the wall. With
    // triggers ignored the ray goes through it and reaches the wall.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.GetCollider(), &zone);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), hit, Physics::Infinity,
                                 Physics::DefaultRaycastLayers(), QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.GetCollider(), wall);
    EXPECT_EQ(Physics::OverlapSphere({0, 1, 3}, 0.1f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 3}, 0.1f, Physics::AllLayers(),
                                       QueryTriggerInteraction::Ignore)
                    .empty());
}

TEST_F(Raycasts, TheIgnoreRaycastLayerIsSkippedByDefaultOnly) {
    // The layer changes on the object while its collider stays enabled, so the wall drops out of
    // the default mask alone and AllLayers still finds it.
    wall->GetGameObject().SetLayer(Physics::IgnoreRaycastLayer);
    EXPECT_EQ(FirstAlongZ(Physics::DefaultRaycastLayers()), "Glass");
    EXPECT_EQ(FirstAlongZ(Physics::AllLayers()), "Wall");
}

// Changes one wall in place and queries after each change without stepping the world, so a query
// has to pick up pending changes itself. The changes add up, and each expected distance depends on
// those before it.
TEST_F(Raycasts, ChangesToCollidersShowInTheVeryNextQuery) {
    Transform& t = wall->GetTransform();
    t.SetPosition({0, 1.5f, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 2.9f, 1e-3f) << "moved";

    GameObject& holder = world.CreateGameObject("Holder");
    t.SetParent(&holder.GetTransform());
    holder.GetTransform().SetPosition({0, 0, -1});
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), hit));
    // The wall was at z = 3 when it got its parent, so moving the parent by -1 puts it at z = 2
    // and its near face at 1.9.
    EXPECT_NEAR(hit.distance, 1.9f, 1e-3f) << "moved with its parent";

    wall->SetSize({10, 3, 1});
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), hit));
    // A depth of 1 puts the near face half a metre before z = 2, at 1.5. The centre offset of 1
    // below then shifts that face to 2.5.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f) << "grown";

    wall->SetCenter({0, 0, 1});
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f) << "centre moved";

    wall->SetEnabled(false);
    EXPECT_EQ(FirstAlongZ(Physics::AllLayers()), "Glass") << "switched off";
    wall->SetEnabled(true);
    EXPECT_EQ(FirstAlongZ(Physics::AllLayers()), "Wall");

    holder.SetActive(false);
    EXPECT_EQ(FirstAlongZ(Physics::AllLayers()), "Glass") << "parent deactivated";
    holder.SetActive(true);
    EXPECT_EQ(FirstAlongZ(Physics::AllLayers()), "Wall");

    wall->GetGameObject().SetLayer(kGlassLayer);
    EXPECT_EQ(FirstAlongZ(LayerMask::GetMask({"Wall"})), "") << "layer read at query time";
    // The wall must leave the glass layer again before the glass is destroyed, or it would answer
    // the "Glass" queries that follow.
    wall->GetGameObject().SetLayer(kWallLayer);

    world.Destroy(&glass->GetGameObject());
    // Destroy is deferred: the glass still answers until Step has finished the frame.
    // DestroyImmediate below needs no step.
    EXPECT_EQ(FirstAlongZ(LayerMask::GetMask({"Glass"})), "Glass") << "until the frame ends";
    world.Step(1.0f / 30);
    EXPECT_EQ(FirstAlongZ(LayerMask::GetMask({"Glass"})), "");
    EXPECT_EQ(PhysicsWorld::Of(world).ColliderCount(), 2u) << "floor and wall are left";
    world.DestroyImmediate(&wall->GetGameObject());
    EXPECT_EQ(FirstAlongZ(Physics::AllLayers()), "");
}

TEST_F(Raycasts, RotatedAndScaledBoxesFollowTheirTransform) {
    GameObject& parent = world.CreateGameObject("Parent");
    parent.GetTransform().SetLocalScale({1, 1, 2});
    BoxCollider& box = MakeBox("Turned", {20, 1, 0}, {1, 1, 1});
    // Passing false keeps the local values rather than the world pose. The checks expect the
    // parent's scale to act along the box's own axes, before its rotation: 1 x 1 x 2 turned by 90
    // degrees gives half sizes 1, 0.5, 0.5. The near face is then at x = 19, 4 m from the start at
    // 15.
    box.GetTransform().SetParent(&parent.GetTransform(), false);
    box.GetTransform().SetLocalPosition({20, 1, 0});  // world z scaled by 2 stays 0
    // Scaled to 1 x 1 x 2 in the world; turning 90 degrees about y lays the
    // long side along x.
    box.GetTransform().SetEulerAngles({0, 90, 0});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({15, 1, 0}, {1, 0, 0}), hit));
    EXPECT_EQ(hit.GetCollider(), &box);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    ExpectNear(hit.normal, {-1, 0, 0});
    const Bounds b = box.GetBounds();
    ExpectNear(b.center, {20, 1, 0});
    ExpectNear(b.extents, {1, 0.5f, 0.5f});
}

TEST_F(Raycasts, ACapsuleOfHeightZeroIsASphere) {
    CapsuleCollider& body = Make<CapsuleCollider>("Body", {0, 1, -5});
    body.SetRadius(0.5f);
    // The height counts the caps, so this capsule spans y = 0 to 2 and its upper cap is centred at
    // y = 1.5. The ray at 1.8 passes 0.3 above that centre, where half the chord is sqrt(0.25 -
    // 0.09) = 0.4, and so it hits at 3 - 0.4 = 2.6.
    body.SetHeight(2.0f);
    const Ray high({-3, 1.8f, -5}, {1, 0, 0});  // crosses the upper cap
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(high, hit));
    EXPECT_NEAR(hit.distance, 3.0f - std::sqrt(0.25f - 0.09f), 1e-3f);

    // A height below the diameter does not shrink the caps: what is left is a sphere of radius 0.5
    // whose top is at y = 1.5, under the ray at 1.8. Through its middle the distance is 3 - 0.5 =
    // 2.5.
    body.SetHeight(0.0f);
    EXPECT_FALSE(Physics::Raycast(high, hit)) << "flattened below the ray";
    ASSERT_TRUE(Physics::Raycast(Ray({-3, 1, -5}, {1, 0, 0}), hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    ExpectNear(body.GetBounds().extents, {0.5f, 0.5f, 0.5f});

    body.SetHeight(3.0f);
    body.SetDirection(CapsuleDirection::X);
    ASSERT_TRUE(Physics::Raycast(Ray({-3, 1, -5}, {1, 0, 0}), hit));
    // Half of the height of 3 now points along x, so the tip is at x = -1.5, which is 1.5 from the
    // start.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f) << "lying along x";
}

TEST_F(Raycasts, AMeshIsHitFromEitherSide) {
    // A 4 x 4 m quad at y = 2 facing up.
    MeshCollider& roof = Make<MeshCollider>("Roof", {0, 2, -10});
    roof.SetMesh({{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}}, {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    // At x = 0.5 and local z = 0 the ray lies off the diagonal x = z that the two triangles share,
    // so a single triangle is hit.
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, 5, -10}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.GetCollider(), &roof);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    ExpectNear(hit.normal, {0, 1, 0});
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, 1, -10}, {0, 1, 0}), hit));
    EXPECT_EQ(hit.GetCollider(), &roof);
    ExpectNear(hit.normal, {0, -1, 0});  // facing the caster
}

TEST_F(Raycasts, DegenerateRaysFindNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Ray zero;
    zero.origin = {0, 1, 0};
    zero.direction = Vector3::Zero();
    struct Case {
        const char* what;
        Ray ray;
        float maxDistance;
    };
    // Every row must come back empty from all three queries. The last one is a valid ray of
    // infinite length that passes far from the scene, so a miss there does not depend on bad
    // input.
    const Case cases[] = {
        {"zero direction", zero, 100.0f},
        {"zero length", Ray({0, 1, 0}, {0, 0, 1}), 0.0f},
        {"negative length", Ray({0, 1, 0}, {0, 0, 1}), -1.0f},
        {"NaN length", Ray({0, 1, 0}, {0, 0, 1}), nan},
        {"NaN origin", Ray({nan, 1, 0}, {0, 0, 1}), 100.0f},
        {"far from everything", Ray({1000, 1000, 0}, {0, 0, 1}), Physics::Infinity},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast(c.ray, hit, c.maxDistance)) << c.what;
        EXPECT_TRUE(Physics::RaycastAll(c.ray, c.maxDistance).empty()) << c.what;
        EXPECT_FALSE(Physics::SphereCast(c.ray, 0.5f, hit, c.maxDistance)) << c.what;
    }
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Ray({0, 1, -1e5f}, {0, 0, 1}), hit)) << "from far away";
    // Near 1e5 neighbouring floats are about 0.008 apart, so the usual tolerance of 1e-3 could not
    // hold and 0.05 is used.
    EXPECT_NEAR(hit.distance, 1e5f + 4.9f, 0.05f);
}

// A plain TEST, because the fixture would already own a world. The three stages are no world, a
// world without colliders, and a world whose one collider is disabled. That box sits within 10 m
// of the query point, so it would be found if disabled colliders counted.
TEST(PhysicsWithoutColliders, QueriesFindNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit)) << "no world";
    World world;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit)) << "no physics yet";
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 10).empty());
    BoxCollider& box = world.CreateGameObject("Box").AddComponent<BoxCollider>();
    box.SetEnabled(false);
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 10)) << "an empty physics world";
}

}  // namespace
}  // namespace engine
