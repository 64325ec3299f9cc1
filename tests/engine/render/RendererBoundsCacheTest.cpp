/*
 * Changes one input of a kept value at a time and compares what the engine reports next with the
 * same value worked out afresh. The mesh renderer's box is held against matrices composed up the
 * parent chain, the camera's planes against its current matrices, and the draw decisions against a
 * listed answer. Each test runs a table of lambdas over shared objects, so a row starts from the
 * state the earlier rows left and can't be moved or dropped alone. No world step runs between a
 * change and its check, so a value refreshed only once a frame would fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Frustum.h"

namespace engine::render_test {
namespace {

// A mesh renderer keeps its world box between reads; every change that moves
// what it draws must show in the very next read and the very next cull.
class RendererBoundsCacheTest : public RenderTest {
protected:
    // The world matrix composed afresh from the local poses up the chain.
    static Matrix4x4 Composed(const Transform& t) {
        const Matrix4x4 local =
            Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
        const Transform* parent = t.Parent();
        // The parent's matrix stands on the left, so a point passes through the local pose first
        // and then up the chain. A root has no parent and its local matrix is its world matrix,
        // which ends the recursion.
        return parent != nullptr ? Composed(*parent) * local : local;
    }

    // The box the renderer must report, computed without any kept value.
    static Bounds Expected(const MeshRenderer& r) {
        const MeshFilter* filter = r.GetComponent<MeshFilter>();
        const Mesh* mesh = filter != nullptr ? filter->SharedMesh().get() : nullptr;
        // No filter, no mesh and a mesh without vertices count alike: the box shrinks to zero size
        // at the object's position instead of keeping the size of the last mesh.
        if (mesh == nullptr || mesh->VertexCount() == 0) {
            return {r.GetTransform().Position(), Vector3::Zero()};
        }
        return TransformBounds(Composed(r.GetTransform()), mesh->GetBounds());
    }

    // Compares with exact float equality, not a tolerance. A change to the order of the matrix
    // products, here or in the engine, can therefore fail these checks by a rounding step alone.
    static void ExpectSameBox(const Bounds& actual, const Bounds& expected,
                              const std::string& what) {
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(actual.center[axis], expected.center[axis]) << what << ", axis " << axis;
            EXPECT_EQ(actual.extents[axis], expected.extents[axis]) << what << ", axis " << axis;
        }
    }

    // True when the camera's cull put this very renderer, matched by address, into its list; true
    // therefore means drawn, not culled away.
    static bool Culled(const Camera& camera, const Renderer& r) {
        std::vector<Renderer*> drawn;
        camera.Cull(drawn);
        return std::find(drawn.begin(), drawn.end(), &r) != drawn.end();
    }
};

TEST_F(RendererBoundsCacheTest, TheKeptBoxFollowsEveryChangeOfPoseChainAndMesh) {
    Transform& grandparent = GameObject::Create("Grandparent").GetTransform();
    Transform& parent = GameObject::Create("Parent").GetTransform();
    Transform& other = GameObject::Create("Other").GetTransform();
    parent.SetParent(&grandparent, false);
    other.SetPosition({-3, 0, 7});
    MeshRenderer& cube = MakeCube("Cube", {1, 0, 5});
    // The parents still stand at the origin unturned, so the cube stays at 1, 0, 5 when it joins
    // the chain.
    cube.GetTransform().SetParent(&parent, true);
    GameObject& unrelated = GameObject::Create("Unrelated");
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing changes", [] {}},
        {"an unrelated object moves",
         [&] {
             // The cube's box must come out unchanged here, since the moved object is not in its
             // chain.
             unrelated.GetTransform().SetPosition({9, 9, 9});
         }},
        {"the cube moves",
         [&] {
             cube.GetTransform().SetLocalPosition({2, 1, 0});
         }},
        {"the cube turns",
         [&] {
             cube.GetTransform().SetLocalEulerAngles({0, 45, 0});
         }},
        {"the parent scales",
         [&] {
             // With the cube turned 45 degrees beneath it, this uneven scale shears the cube's
             // world matrix. A single position, rotation and scale can't hold a shear, so the
             // expected box has to come from multiplied matrices.
             parent.SetLocalScale({2, 1, 3});
         }},
        {"the grandparent moves",
         [&] {
             // Two levels above the cube: the change has to reach its box through a parent whose
             // own local pose did not change.
             grandparent.SetPosition({0, 0, 4});
         }},
        {"the grandparent turns",
         [&] {
             grandparent.Rotate({0, 30, 0});
         }},
        {"the cube takes another parent, keeping local values",
         [&] { cube.GetTransform().SetParent(&other, false); }},
        {"the new parent moves",
         [&] {
             // The cube kept its local 2, 1, 0 under a parent at -3, 0, 7 and so stood at -1, 1,
             // 7. This shift takes it to 0, 1, 7 without touching any value of its own.
             other.Translate({1, 0, 0});
         }},
        {"the old chain moves (no longer the cube's)",
         [&] {
             // A link left over from the former parents would shift the box here; the expected box
             // follows the present chain only.
             grandparent.SetPosition({5, 5, 5});
         }},
        {"the mesh's vertices change",
         [&] {
             // The mesh is edited in place, so the filter holds the same pointer before and after.
             // Comparing mesh pointers would not reveal the change.
             Mesh& mesh = *cube.GetComponent<MeshFilter>()->SharedMesh();
             std::vector<Vector3> vertices = mesh.Vertices();
             for (Vector3& v : vertices) {
                 // A cube from -0.5 to 0.5 then spans -1.5 to 1.5 in x and 1.5 to 2.5 in y, so
                 // both the size and the centre of the box change.
                 v = Vector3{v.x * 3.0f, v.y + 2.0f, v.z};
             }
             mesh.SetVertices(std::move(vertices));
         }},
        {"the filter gets another mesh",
         [&] {
             cube.GetComponent<MeshFilter>()->SetSharedMesh(MakePrimitiveMesh(PrimitiveType::Quad));
         }},
        {"the filter goes", [&] { world.DestroyImmediate(cube.GetComponent<MeshFilter>()); }},
        {"the object moves without a filter",
         [&] {
             // With no mesh the box is only a point, but it must still follow the object, here to
             // 0, 3, 0.
             cube.GetTransform().SetPosition({0, 3, 0});
         }},
        {"a filter comes back",
         [&] {
             // This is a new component on the same object, so a renderer that held on to the
             // destroyed filter would not find it.
             cube.GetGameObject().AddComponent<MeshFilter>().SetSharedMesh(
                 MakePrimitiveMesh(PrimitiveType::Cube));
         }},
        {"the object is switched off and moved",
         [&] {
             // The box is read only after the object is active again, so a move made while it was
             // off must not be lost.
             cube.GetGameObject().SetActive(false);
             cube.GetTransform().SetPosition({0, 0, 12});
             cube.GetGameObject().SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        c.change();
        ExpectSameBox(cube.GetBounds(), Expected(cube), c.what);
        // The second read comes with nothing changed in between, so it checks the kept value as
        // well as the one just refreshed.
        ExpectSameBox(cube.GetBounds(), Expected(cube), std::string(c.what) + ", read again");
    }
}

TEST_F(RendererBoundsCacheTest, CullingSeesAMoveInTheNextCull) {
    Camera& camera = MakeCamera("Cam");
    Transform& holder = GameObject::Create("Holder").GetTransform();
    MeshRenderer& cube = MakeCube("Cube", {0, 0, 10});
    cube.GetTransform().SetParent(&holder, true);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool drawn;
    };
    const Case cases[] = {
        {"ahead", [] {}, true},
        {"the cube goes behind the camera",
         [&] {
             cube.GetTransform().SetPosition({0, 0, -10});
         },
         false},
        {"its holder turns it round to the front",
         [&] {
             // The cube's local place 0, 0, -10 under a holder turned by 180 degrees becomes 0, 0,
             // 10 in the world, in front of the camera again.
             holder.Rotate({0, 180, 0});
         },
         true},
        {"the holder moves it far to the side",
         [&] {
             // The holder keeps its turn, so the cube lands at 200, 0, 10. Once it leaves the
             // holder with its local values it is back at 0, 0, -10, still out of view until the
             // camera turns.
             holder.SetPosition({200, 0, 0});
         },
         false},
        {"it leaves the holder, keeping its local values",
         [&] { cube.GetTransform().SetParent(nullptr, false); }, false},
        {"the camera turns towards it",
         [&] {
             camera.GetTransform().SetEulerAngles({0, 180, 0});
         },
         true},
        {"it shrinks to nothing beside the view",
         [&] {
             cube.GetTransform().SetPosition({30, 0, -10});
             cube.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
         },
         false},
        {"it grows into the view",
         [&] {
             // The centre stays at x 30, outside the view, which reaches about 10.3 m to either
             // side at 10 m. Half of the width 80 is 40, so the box spans -10 to 70 and crosses
             // the view.
             cube.GetTransform().SetLocalScale({80, 1, 1});
         },
         true},
    };
    for (const Case& c : cases) {
        c.change();
        // The cull list, the camera's own answer and the renderer's must agree on one result after
        // each step.
        EXPECT_EQ(Culled(camera, cube), c.drawn) << c.what;
        EXPECT_EQ(camera.Draws(cube), c.drawn) << c.what;
        EXPECT_EQ(cube.IsVisible(), c.drawn) << c.what;
    }
}

// The camera keeps its view volume between asks; every change of its
// placement (its own or a parent's) or its projection must show at once.
TEST_F(RendererBoundsCacheTest, TheKeptViewVolumeFollowsTheCameraAndItsProjection) {
    Transform& rig = GameObject::Create("Rig").GetTransform();
    Camera& camera = MakeCamera("Cam");
    camera.GetTransform().SetParent(&rig, false);
    camera.SetFarClipPlane(50);
    MeshRenderer& cube = MakeCube("Cube", {0, 0, 20});
    struct Case {
        const char* what;
        std::function<void()> change;
        bool drawn;
    };
    const Case cases[] = {
        {"ahead, within reach", [] {}, true},
        {"the far plane comes nearer", [&] { camera.SetFarClipPlane(10); }, false},
        {"the far plane goes back", [&] { camera.SetFarClipPlane(50); }, true},
        {"the rig turns away",
         [&] {
             rig.SetEulerAngles({0, 90, 0});
         },
         false},
        {"the camera turns back within the rig",
         [&] {
             // The local -90 degrees cancel the rig's 90, so the camera looks along +z again.
             // Leaving the rig later keeps only the -90, which turns it away from the cube.
             camera.GetTransform().SetLocalEulerAngles({0, -90, 0});
         },
         true},
        {"the rig moves past the cube",
         [&] {
             rig.SetPosition({0, 0, 30});
         },
         false},
        {"the camera leaves the rig, keeping its local values",
         [&] { camera.GetTransform().SetParent(nullptr, false); }, false},
        {"the camera turns to face the cube",
         [&] {
             camera.GetTransform().SetLocalEulerAngles({0, 0, 0});
         },
         true},
        {"the cube moves to the side",
         [&] {
             // At 20 m a 60 degree view reaches about 20.5 m to either side on a 16:9 screen,
             // short of the cube at 30. At 120 degrees it reaches about 61.6 m, and on the 200 by
             // 1000 screen only about 6.9 m.
             cube.GetTransform().SetPosition({30, 0, 20});
         },
         false},
        {"the view widens", [&] { camera.SetFieldOfView(120); }, true},
        {"the screen becomes tall and narrow", [&] { Device::SetScreen(200, 1000, 96); }, false},
        {"a placement set by hand looks the other way",
         [&] {
             // The wide screen comes back first, so that the hand-set matrix alone keeps the cube
             // out of view.
             Device::SetScreen(1280, 720, 96);
             // Read from right to left, the cube's z of 20 becomes -20 and is then flipped to 20,
             // which is behind a camera that looks down its own -z.
             camera.SetWorldToCameraMatrix(Matrix4x4::Scale({1, 1, -1}) *
                                           Matrix4x4::Translate({0, 0, -40}));
         },
         false},
        {"the hand-set placement goes", [&] { camera.ResetWorldToCameraMatrix(); }, true},
    };
    for (const Case& c : cases) {
        c.change();
        // The planes are built from the current matrices and compared exactly with the kept ones,
        // before the draw checks get a chance to refresh anything.
        const Frustum fresh =
            Frustum::FromMatrix(camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
        const Frustum kept = camera.GetFrustum();
        for (std::size_t i = 0; i < fresh.planes.size(); ++i) {
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_EQ(kept.planes[i].normal[axis], fresh.planes[i].normal[axis]) << c.what;
            }
            EXPECT_EQ(kept.planes[i].distance, fresh.planes[i].distance) << c.what;
        }
        EXPECT_EQ(camera.Draws(cube), c.drawn) << c.what;
        EXPECT_EQ(Culled(camera, cube), c.drawn) << c.what;
    }
}

}  // namespace
}  // namespace engine::render_test
