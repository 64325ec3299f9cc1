/*
 * Checks that a mesh keeps vertices, triangles, normals and bounds consistent while it is rebuilt,
 * given bad data, split into sub-meshes or copied, and that a skinned renderer bakes its pose into
 * a plain mesh. The mesh tests change a mesh through its setters and read the result back, partly
 * through a renderer sharing that mesh. The bake tests share a two-bone body whose weights and
 * bind poses are set up once; each then moves or removes a bone before baking.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine::render_test {
namespace {

class MeshTest : public RenderTest {};

// A flat fan of n triangles around the origin at radius r, as a view cone
// is rebuilt every time its owner moves.
void BuildFan(Mesh& mesh, const Vector3& origin, float radius, int n) {
    // Vertex 0 is the centre and the loop adds n + 1 rim points, so the mesh has n + 2 vertices
    // and 3n indices: n = 4 gives 6 and 12, n = 8 gives 10 and 24.
    std::vector<Vector3> vertices{origin};
    std::vector<std::int32_t> triangles;
    for (int i = 0; i <= n; ++i) {
        // The rim is a straight edge, not an arc: a runs from 0 to 1, so x goes from 0 to radius
        // while z stays at radius. The bounds therefore run from origin to origin + (radius, 0,
        // radius).
        const float a = static_cast<float>(i) / static_cast<float>(n);
        vertices.push_back(origin + Vector3(a * radius, 0, radius));
        if (i > 0) {
            // The first rim point has no neighbour yet, so triangles start at i = 1. The largest
            // index is n + 1, the last vertex.
            triangles.insert(triangles.end(), {0, i, i + 1});
        }
    }
    // Clearing first lets a fan shrink, because vertices too few for the current triangles are
    // refused. Vertices must then precede triangles and normals, which are both checked against
    // the vertex count.
    mesh.Clear();
    mesh.SetVertices(std::move(vertices));
    mesh.SetTriangles(std::move(triangles));
    mesh.SetNormals(std::vector<Vector3>(static_cast<std::size_t>(n) + 2, Vector3::Up()));
}

TEST_F(MeshTest, ADynamicMeshRebuiltWithNewPositionsUpdatesItsBounds) {
    auto mesh = std::make_shared<Mesh>();
    mesh->MarkDynamic();
    MeshRenderer& r = MakeCube("Cone", {1, 0, 0});
    // The renderer gets the mesh while it is still empty, so everything it reports later has to
    // come from the shared mesh as it is rebuilt.
    r.GetComponent<MeshFilter>()->SetSharedMesh(mesh);
    BuildFan(*mesh, {0, 0, 0}, 2, 4);
    EXPECT_TRUE(mesh->IsDynamic());
    ExpectNear(mesh->GetBounds().Min(), {0, 0, 0}, 1e-6f);
    ExpectNear(mesh->GetBounds().Max(), {2, 0, 2}, 1e-6f);
    const auto version = mesh->Version();

    // Origin (5, 1, -3) with radius 6 puts the far corner at (11, 1, 3). The renderer's object
    // stands at x = 1, which moves the world minimum from x = 5 to x = 6.
    BuildFan(*mesh, {5, 1, -3}, 6, 8);
    EXPECT_GT(mesh->Version(), version);
    EXPECT_EQ(mesh->VertexCount(), 10);
    EXPECT_EQ(mesh->GetTriangles(0).size(), 24u);
    ExpectNear(mesh->GetBounds().Min(), {5, 1, -3}, 1e-6f);
    ExpectNear(mesh->GetBounds().Max(), {11, 1, 3}, 1e-6f);
    // The renderer's world bounds follow at once.
    ExpectNear(r.GetBounds().Min(), {6, 1, -3}, 1e-5f);
    mesh->Clear();
    EXPECT_FALSE(r.HasGeometry());
}

TEST_F(MeshTest, InvalidDataIsRefusedWithAnErrorNamingTheMesh) {
    Mesh mesh;
    mesh.SetName("Cone");
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    mesh.SetTriangles({0, 1, 2});
    // All cases run on the same mesh in turn, so a change that slipped through would also show in
    // the cases after it. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Case {
        const char* what;
        void (*change)(Mesh&);
    };
    const Case cases[] = {
        {"index past the vertices",
         [](Mesh& m) {
             m.SetTriangles({0, 1, 3});
         }},
        {"negative index",
         [](Mesh& m) {
             m.SetTriangles({0, -1, 2});
         }},
        {"not whole triangles",
         [](Mesh& m) {
             m.SetTriangles({0, 1});
         }},
        {"sub-mesh that does not exist",
         [](Mesh& m) {
             m.SetTriangles({0, 1, 2}, 4);
         }},
        {"fewer vertices than the triangles use",
         [](Mesh& m) {
             m.SetVertices({{0, 0, 0}});
         }},
        {"normals of the wrong length", [](Mesh& m) { m.SetNormals({Vector3::Up()}); }},
        {"colours of the wrong length", [](Mesh& m) { m.SetColors({Color::Red()}); }},
        {"texture channel 7", [](Mesh& m) { m.SetUVs(7, {}); }},
    };
    for (const Case& c : cases) {
        // Without this, the error logged by an earlier case would satisfy the check for a later
        // one.
        log.Clear();
        c.change(mesh);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Cone")) << c.what;
        EXPECT_EQ(mesh.VertexCount(), 3) << c.what;
        EXPECT_EQ(mesh.GetTriangles(0), (std::vector<std::int32_t>{0, 1, 2})) << c.what;
        // Normals were never set, so a list that is still empty shows that the single normal was
        // not stored for three vertices.
        EXPECT_TRUE(mesh.Normals().empty()) << c.what;
    }
}

TEST_F(MeshTest, SubMeshesHoldTheirOwnTriangles) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    mesh.SetSubMeshCount(2);
    mesh.SetTriangles({0, 2, 1}, 0);
    mesh.SetTriangles({1, 2, 3}, 1);
    // The combined list joins the sub-meshes in index order, and lowering the count drops the
    // triangles of the last one. Asking for a sub-mesh out of range gives an empty list.
    EXPECT_EQ(mesh.Triangles(), (std::vector<std::int32_t>{0, 2, 1, 1, 2, 3}));
    mesh.SetSubMeshCount(1);
    EXPECT_EQ(mesh.Triangles(), (std::vector<std::int32_t>{0, 2, 1}));
    EXPECT_TRUE(mesh.GetTriangles(5).empty());
    mesh.SetColors32(std::vector<Color32>(4, Color32(255, 0, 0, 255)));
    EXPECT_EQ(mesh.Colors()[3], Color::Red());
    EXPECT_EQ(mesh.Colors32()[0], Color32(255, 0, 0, 255));
}

TEST_F(MeshTest, RecalculatedNormalsOfThePrimitivesPointOutwards) {
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Cube, PrimitiveType::Quad}) {
        std::shared_ptr<Mesh> mesh = MakePrimitiveMesh(type);
        // This has to be a copy, since recalculating replaces the mesh's own normals.
        const std::vector<Vector3> authored = mesh->Normals();
        mesh->RecalculateNormals();
        ASSERT_EQ(mesh->Normals().size(), authored.size());
        int unused = 0;
        for (std::size_t i = 0; i < authored.size(); ++i) {
            // The sphere's two seam vertices at the poles belong to no
            // triangle of any area and get no normal.
            if (mesh->Normals()[i] == Vector3::Zero()) {
                ++unused;
                continue;
            }
            // Seam and pole vertices average fewer neighbours, so only the
            // direction is compared.
            EXPECT_GT(Vector3::Dot(mesh->Normals()[i], authored[i]), 0.7f)
                << mesh->Name() << " vertex " << i;
        }
        EXPECT_LE(unused, type == PrimitiveType::Sphere ? 2 : 0) << mesh->Name();
    }
    const Bounds cube = MakePrimitiveMesh(PrimitiveType::Cube)->GetBounds();
    ExpectNear(cube.extents, {0.5f, 0.5f, 0.5f}, 1e-6f);
}

TEST_F(MeshTest, ACopyIsIndependentOfItsSource) {
    auto source = MakePrimitiveMesh(PrimitiveType::Quad);
    MeshFilter& filter = GameObject::Create("Q").AddComponent<MeshFilter>();
    filter.SetSharedMesh(source);
    std::shared_ptr<Mesh> own = filter.GetMesh();
    // The first GetMesh call gives the filter a mesh of its own, and later calls return that same
    // one rather than copying again.
    ASSERT_NE(own, source);
    EXPECT_EQ(filter.GetMesh(), own);
    // Four vertices replace four, so the quad's indices stay valid and the call is accepted.
    own->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {9, 9, 9}});
    EXPECT_EQ(source->Vertices()[3], Vector3(0.5f, -0.5f, 0));
    EXPECT_EQ(own->GetTriangles(0), source->GetTriangles(0));
}

// ---- baking a skinned mesh ----

class BakeTest : public MeshTest {
protected:
    BakeTest() {
        // The body stands away from the world origin, so a bake that returned world positions
        // would be off by 10 in x.
        body.GetTransform().SetPosition({10, 0, 0});
        // Passing false keeps the local placement, so the lower bone sits exactly on the body and
        // its bind pose is the identity.
        lower.GetTransform().SetParent(&body.GetTransform(), false);
        upper.GetTransform().SetParent(&body.GetTransform(), false);
        upper.GetTransform().SetLocalPosition({0, 1, 0});
        mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {0, 0.5f, 0}});
        mesh->SetTriangles({0, 1, 2});
        BoneWeight onLower;
        onLower.boneIndex = {0, 0, 0, 0};
        onLower.weight = {1, 0, 0, 0};
        BoneWeight onUpper;
        onUpper.boneIndex = {1, 0, 0, 0};
        onUpper.weight = {1, 0, 0, 0};
        BoneWeight half;
        half.boneIndex = {0, 1, 0, 0};
        half.weight = {0.5f, 0.5f, 0, 0};
        mesh->SetBoneWeights({onLower, onUpper, half});
        // Bind poses: the inverse of each bone's placement in the mesh's space.
        mesh->SetBindposes({Matrix4x4::Identity(), Matrix4x4::Translate({0, -1, 0})});
        skin.SetSharedMesh(mesh);
        skin.SetBones({&lower.GetTransform(), &upper.GetTransform()});
    }

    // Members are initialised in the order they are declared, before the constructor body runs, so
    // body must stay above skin.
    GameObject& body = GameObject::Create("Body");
    GameObject& lower = GameObject::Create("Lower");
    GameObject& upper = GameObject::Create("Upper");
    SkinnedMeshRenderer& skin = body.AddComponent<SkinnedMeshRenderer>();
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
};

TEST_F(BakeTest, TheBindPoseBakesToTheMeshItself) {
    Mesh baked;
    skin.BakeMesh(baked);
    ASSERT_EQ(baked.VertexCount(), 3);
    for (int i = 0; i < 3; ++i) {
        ExpectNear(baked.Vertices()[static_cast<std::size_t>(i)],
                   mesh->Vertices()[static_cast<std::size_t>(i)], 1e-5f);
    }
    EXPECT_EQ(baked.GetTriangles(0), mesh->GetTriangles(0));
}

TEST_F(BakeTest, MovedBonesCarryTheirVerticesByTheirWeights) {
    // The upper bone moves by (1, 0, 0). Vertex 1 follows it fully to (1, 1, 0), while the
    // half-weighted vertex averages (0, 0.5, 0) and (1, 0.5, 0) to (0.5, 0.5, 0).
    upper.GetTransform().SetLocalPosition({1, 1, 0});
    Mesh baked;
    skin.BakeMesh(baked);
    ExpectNear(baked.Vertices()[0], {0, 0, 0}, 1e-5f);
    ExpectNear(baked.Vertices()[1], {1, 1, 0}, 1e-5f);
    ExpectNear(baked.Vertices()[2], {0.5f, 0.5f, 0}, 1e-5f);
    ExpectNear(baked.GetBounds().Max(), {1, 1, 0}, 1e-5f);

    // Without scale by default; with it the renderer's scale is undone too.
    body.GetTransform().SetLocalScale({2, 2, 2});
    skin.BakeMesh(baked);
    ExpectNear(baked.Vertices()[1], {2, 2, 0}, 1e-4f);
    skin.BakeMesh(baked, true);
    ExpectNear(baked.Vertices()[1], {1, 1, 0}, 1e-4f);
}

TEST_F(BakeTest, VerticesOfMissingBonesKeepTheBindPoseWithAWarning) {
    // Moving the bone before destroying it shows that its last pose is not used, as that would put
    // vertex 1 at x = 1. Merely dropping its share would pull the half-weighted vertex down to y =
    // 0.25.
    upper.GetTransform().SetLocalPosition({1, 1, 0});
    world.DestroyImmediate(&upper);
    Mesh baked;
    skin.BakeMesh(baked);
    ExpectNear(baked.Vertices()[1], {0, 1, 0}, 1e-5f);
    // The half-and-half vertex follows the bone that is left.
    ExpectNear(baked.Vertices()[2], {0, 0.5f, 0}, 1e-5f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Body"));
}

}  // namespace
}  // namespace engine::render_test
