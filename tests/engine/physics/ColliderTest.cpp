/*
 * Checks colliders from two sides: the world triangles they append for others to use, and what
 * physics queries find of them. Shapes are made in code or loaded from scene JSON, then compared
 * with their own bounds, with hand-computed distances or with the names a ray meets. The last test
 * needs no fixture: a world service creates the first collider in the middle of a frame, and a
 * query afterwards must find it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/physics/ShapeTriangles.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using test::ExpectNear;

Bounds BoundsOf(const std::vector<Vector3>& vertices) {
    // Starts as a zero-sized box at the first vertex, so the origin is not drawn into the result.
    // An empty list throws at at(0).
    Bounds b(vertices.at(0), Vector3::Zero());
    for (const Vector3& v : vertices) {
        b.Encapsulate(v);
    }
    return b;
}

class Colliders : public test::PhysicsTest {};

TEST_F(Colliders, WorldTrianglesMatchTheShapeAndFaceOutwards) {
    GameObject& holder = world.CreateGameObject("Holder");
    holder.GetTransform().SetPosition({3, 2, 1});
    holder.GetTransform().SetEulerAngles({0, 30, 0});
    holder.GetTransform().SetLocalScale({2, 2, 2});

    struct Case {
        const char* what;
        std::function<Collider&(GameObject&)> make;
        std::size_t vertexCount;
        std::size_t triangleCount;
    };
    // A ball is two poles and 7 rings of kCapsuleSlices vertices: one fan of triangles at each
    // pole, and 6 bands between the rings with two triangles per slice, hence 2 and 12 times the
    // slices. A standing capsule has 8 rings and so 7 bands, hence 14. At height 0 the capsule has
    // the ball's counts again.
    const Case cases[] = {
        {"box",
         [](GameObject& o) -> Collider& {
             auto& c = o.AddComponent<BoxCollider>();
             c.SetSize({1, 2, 3});
             c.SetCenter({0, 0.5f, 0});
             return c;
         },
         8, 12},
        {"sphere",
         [](GameObject& o) -> Collider& {
             auto& c = o.AddComponent<SphereCollider>();
             c.SetRadius(0.25f);
             return c;
         },
         2 + 7 * kCapsuleSlices, 2 * kCapsuleSlices + 12 * kCapsuleSlices},
        {"capsule",
         [](GameObject& o) -> Collider& {
             auto& c = o.AddComponent<CapsuleCollider>();
             c.SetRadius(0.25f);
             c.SetHeight(1.5f);
             c.SetDirection(CapsuleDirection::Z);
             return c;
         },
         2 + 8 * kCapsuleSlices, 2 * kCapsuleSlices + 14 * kCapsuleSlices},
        {"flattened capsule",
         [](GameObject& o) -> Collider& {
             auto& c = o.AddComponent<CapsuleCollider>();
             c.SetHeight(0);
             return c;
         },
         2 + 7 * kCapsuleSlices, 2 * kCapsuleSlices + 12 * kCapsuleSlices},
    };
    for (const Case& c : cases) {
        GameObject& o = world.CreateGameObject(c.what);
        // False keeps the local pose, so the holder's offset, turn and doubled scale all act on
        // the collider and the triangles must carry them.
        o.GetTransform().SetParent(&holder.GetTransform(), false);
        o.GetTransform().SetLocalEulerAngles({20, 0, 10});
        Collider& collider = c.make(o);
        // Appended after something already there: indices must be offset.
        std::vector<Vector3> vertices{{100, 100, 100}};
        std::vector<int> indices{0, 0, 0};
        collider.AppendWorldTriangles(vertices, indices);
        ASSERT_EQ(vertices.size() - 1, c.vertexCount) << c.what;
        ASSERT_EQ(indices.size() - 3, 3 * c.triangleCount) << c.what;
        // Leaves out the vertex that was there before; at {100, 100, 100} it would stretch the
        // bounds.
        const std::vector<Vector3> own(vertices.begin() + 1, vertices.end());
        const Bounds expected = collider.GetBounds();
        const Bounds actual = BoundsOf(own);
        ExpectNear(actual.center, expected.center);
        ExpectNear(actual.extents, expected.extents, 2e-2f);  // a ball of facets is a bit smaller
        for (std::size_t i = 3; i < indices.size(); i += 3) {
            // Index 0 is the earlier vertex, so a 0 here would mean that the new indices were not
            // offset.
            ASSERT_GE(indices[i], 1) << c.what;
            const Vector3& a = vertices[static_cast<std::size_t>(indices[i])];
            const Vector3& b = vertices[static_cast<std::size_t>(indices[i + 1])];
            const Vector3& d = vertices[static_cast<std::size_t>(indices[i + 2])];
            const Vector3 normal = Vector3::Cross(b - a, d - a);
            // These shapes are convex around their centre, so an outward normal points the same
            // way as the line from the centre to the triangle's middle. A triangle without area
            // gives 0 and fails too.
            EXPECT_GT(Vector3::Dot(normal, (a + b + d) / 3.0f - expected.center), 0.0f)
                << c.what << ", triangle " << i / 3 << " faces inwards";
        }
    }
}

TEST_F(Colliders, ABoxAndItsTrianglesSpanTheScaledSize) {
    BoxCollider& box = MakeBox("Box", {1, 0, 0}, {2, 1, 4});
    box.GetTransform().SetLocalScale({1, 3, 0.5f});
    box.SetCenter({0, 1, 0});
    // The scale acts on the collider's centre as well as its size: y is 0 + 1 * 3 = 3, and the
    // half sizes are 2 * 1 / 2, 1 * 3 / 2 and 4 * 0.5 / 2.
    ExpectNear(box.GetBounds().center, {1, 3, 0});
    ExpectNear(box.GetBounds().extents, {1, 1.5f, 1});
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    box.AppendWorldTriangles(vertices, indices);
    ExpectNear(BoundsOf(vertices).Min(), {0, 1.5f, -1});
    ExpectNear(BoundsOf(vertices).Max(), {2, 4.5f, 1});
}

TEST_F(Colliders, AMeshKeepsItsTrianglesAndDropsBrokenOnes) {
    MeshCollider& mesh = Make<MeshCollider>("Ramp", {0, 0, 10});
    // Capturing has to begin before SetMesh, which is where the warnings are logged.
    LogCapture log;
    // Ten indices make three triangles and a leftover 2. The third triangle, 0 9 1, names a vertex
    // beyond the four given, so two triangles remain.
    mesh.SetMesh({{0, 0, 0}, {0, 1, 1}, {1, 1, 1}, {1, 0, 0}}, {0, 1, 2, 0, 2, 3, 0, 9, 1, 2});
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    mesh.AppendWorldTriangles(vertices, indices);
    EXPECT_EQ(vertices.size(), 4u);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    ExpectNear(vertices[1], {0, 1, 11});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a multiple of three"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "do not exist are dropped (1 of them; the mesh has 4 vertices)"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Ramp'"));

    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Ray({0.5f, 5, 10.5f}, {0, -1, 0}), hit));
    // The ramp rises as z does, so half a metre in it is 0.5 high: 5 - 0.5 = 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    mesh.SetMesh({}, {});
    EXPECT_FALSE(Physics::Raycast(Ray({0.5f, 5, 10.5f}, {0, -1, 0}), hit)) << "emptied";
    // The call appends, so old contents would hide whether the emptied mesh still adds anything.
    vertices.clear();
    indices.clear();
    mesh.AppendWorldTriangles(vertices, indices);
    EXPECT_TRUE(vertices.empty());
}

TEST_F(Colliders, ScenesAuthorCollidersInJson) {
    const nlohmann::json doc = nlohmann::json::parse(R"({
      "version": 1,
      "objects": [
        {"id": 1, "name": "Wall", "layer": "Wall", "position": [0, 1.5, 5],
         "components": [{"id": 2, "type": "BoxCollider",
                         "fields": {"size": [10, 3, 0.2], "material": "Metal"}}]},
        {"id": 3, "name": "Zone", "position": [0, 1, 2],
         "components": [{"id": 4, "type": "SphereCollider",
                         "fields": {"radius": 1, "isTrigger": true}}]},
        {"id": 5, "name": "Log", "position": [0, 1, 3],
         "components": [{"id": 6, "type": "CapsuleCollider",
                         "fields": {"radius": 0.2, "height": 4, "direction": "X"}}]},
        {"id": 7, "name": "Hidden", "position": [0, 1, 1],
         "components": [{"id": 8, "type": "BoxCollider", "enabled": false}]}
      ]})");
    LogCapture log;
    ASSERT_NE(
        SceneManager::Of(world).LoadSceneFromJson(doc, "Test", "test.json", LoadSceneMode::Single),
        nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

    std::vector<RaycastHit> hits = Physics::RaycastAll(Ray({0, 1, 0}, {0, 0, 1}));
    // Sorted so that the names can be compared in order: the ray enters Zone at z 1, Log at 2.8
    // and Wall at 4.9. Hidden is disabled and must not show up, while the trigger does count.
    Physics::SortByDistance(hits);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) {
        names.push_back(h.GetGameObject()->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Log", "Wall"}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_TRUE(hits[0].GetCollider()->IsTrigger());
    EXPECT_NEAR(hits[1].distance, 2.8f, 1e-3f);
    EXPECT_EQ(hits[2].GetCollider()->MaterialName(), "Metal");
    RaycastHit across;
    ASSERT_TRUE(Physics::Raycast(Ray({-5, 1, 3}, {1, 0, 0}), across));
    // Half of height 4 puts the log's end at x -2, 3 m from the start. Standing upright, its side
    // would be met at x -0.2, after 4.8 m.
    EXPECT_NEAR(across.distance, 3.0f, 1e-3f) << "the log lies along x";
}

// Makes the world's first collider from inside a frame hook, as a scene
// loaded in the background does: the physics service is added while the
// world walks its services.
class Spawner final : public WorldService {
public:
    explicit Spawner(World& world) : world_(world) {}
    void Animate() override {
        if (!spawned_) {
            // Animate runs every frame; the flag keeps it to one collider.
            spawned_ = true;
            world_.CreateGameObject("Late").AddComponent<SphereCollider>();
        }
    }

private:
    World& world_;
    bool spawned_ = false;
};

TEST(CollidersInServices, TheFirstColliderMayAppearDuringAFrameHook) {
    World world;
    world.AddService<Spawner>(world);
    // The first frame adds the physics service during the walk, and the second runs with it in
    // place.
    world.RunFrames(2);
    ASSERT_NE(PhysicsWorld::Find(&world), nullptr);
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f));
}

}  // namespace
}  // namespace engine
