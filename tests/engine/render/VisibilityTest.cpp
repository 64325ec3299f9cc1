/*
 * Places cameras and renderers at positions worked out by hand and checks what counts as visible.
 * A renderer must have something to draw, be switched on together with its object, and touch the
 * view volume of an enabled camera whose mask includes its layer. The remaining tests check what
 * those answers rest on: the boxes of meshes and lines, and the planes of the camera's volume.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/Layers.h"
#include "engine/render/Frustum.h"
#include "engine/render/LineRenderer.h"

namespace engine::render_test {
namespace {

// tan(30 degrees): half the height seen at 1 m with the default 60 degree view.
constexpr float kTan30 = 0.57735027f;

class VisibilityTest : public RenderTest {};

// A camera at the origin looking along +z, 60 degrees high, 0.3 .. 100 m.
TEST_F(VisibilityTest, ARendererIsVisibleWhenItsBoundsTouchTheViewVolume) {
    MakeCamera("Cam").SetFarClipPlane(100);
    struct Case {
        const char* what;
        Vector3 position;
        bool visible;
    };
    // The cubes are 1 m wide, so half a metre decides the edge cases. At 100.6 the near face is at
    // 100.1, past the far plane; at 100.4 it is at 99.9 and touches. The view's left edge at 10 m
    // is about -10.26, and the straddling cube, centred near -10.66, reaches in to about -10.16.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, true},
        {"behind", {0, 0, -10}, false},
        {"behind, within the near plane's reach", {0, 0, -0.6f}, false},
        {"far left outside", {-40, 0, 10}, false},
        {"straddling the left edge", {-10 * kTan30 * 16.0f / 9.0f - 0.4f, 0, 10}, true},
        {"above the top", {0, 12, 10}, false},
        {"just past the far plane", {0, 0, 100.6f}, false},
        {"straddling the far plane", {0, 0, 100.4f}, true},
    };
    for (const Case& c : cases) {
        MeshRenderer& r = MakeCube(c.what, c.position);
        EXPECT_EQ(r.IsVisible(), c.visible) << c.what;
        // The reference r dangles after this, so the check has to come first.
        world.DestroyImmediate(&r.GetGameObject());
    }
}

TEST_F(VisibilityTest, AnyEnabledCameraThatDrawsTheLayerCounts) {
    Layers::Register(8, "Hidden");
    Camera& front = MakeCamera("Front");
    // Turned by 180 degrees at the same spot, this camera alone sees the cube at z -10, so its
    // switch and its mask decide the result.
    Camera& back = MakeCamera("Back", {0, 0, 0}, {0, 180, 0});
    MeshRenderer& behind = MakeCube("Behind", {0, 0, -10});
    EXPECT_TRUE(behind.IsVisible());
    EXPECT_TRUE(back.Draws(behind));
    EXPECT_FALSE(front.Draws(behind));

    back.SetEnabled(false);
    EXPECT_FALSE(behind.IsVisible());
    back.SetEnabled(true);

    behind.GetGameObject().SetLayer(8);
    // The camera still faces the cube; only the mask leaves layer 8 out. The next mask holds
    // nothing but that layer, and the cube shows again.
    back.SetCullingMask(LayerMask::EverythingExcept({"Hidden"}));
    EXPECT_FALSE(behind.IsVisible());
    back.SetCullingMask(LayerMask::GetMask({"Hidden"}));
    EXPECT_TRUE(behind.IsVisible());

    behind.SetEnabled(false);
    EXPECT_FALSE(behind.IsVisible());
    // The renderer is switched on again first, so the next result comes from the inactive object
    // alone.
    behind.SetEnabled(true);
    behind.GetGameObject().SetActive(false);
    EXPECT_FALSE(behind.IsVisible());
    front.SetEnabled(false);
    // The layer names are set through static calls, not through this test's world, so "Hidden" is
    // taken out again here.
    Layers::ResetToDefaults();
}

TEST_F(VisibilityTest, NothingToDrawIsNeverVisible) {
    MakeCamera("Cam");
    GameObject& o = GameObject::Create("Empty");
    o.GetTransform().SetPosition({0, 0, 5});
    // The renderer exists before any filter does, so it has to notice one that is added, filled or
    // replaced later.
    auto& renderer = o.AddComponent<MeshRenderer>();
    EXPECT_FALSE(renderer.IsVisible());
    auto& filter = o.AddComponent<MeshFilter>();
    // A mesh without vertices counts as nothing to draw, just like a missing filter.
    filter.SetSharedMesh(std::make_shared<Mesh>());
    EXPECT_FALSE(renderer.IsVisible());
    filter.SetSharedMesh(MakePrimitiveMesh(PrimitiveType::Quad));
    EXPECT_TRUE(renderer.IsVisible());
    // The filter's place taken by another: the renderer draws what the new one holds.
    world.DestroyImmediate(&filter);
    EXPECT_FALSE(renderer.IsVisible()) << "no filter, nothing to draw";
    auto& another = o.AddComponent<MeshFilter>();
    another.SetSharedMesh(MakePrimitiveMesh(PrimitiveType::Cube));
    EXPECT_TRUE(renderer.IsVisible());
    ExpectNear(renderer.GetBounds().Min(), {-0.5f, -0.5f, 4.5f}, 1e-5f);
}

TEST_F(VisibilityTest, OrthographicVolumeIsABox) {
    // Pitched by 90 degrees, the camera looks straight down and the height of its view runs along
    // world z. Size 5 is half that height, and on a 16:9 screen the half width along x is about
    // 8.9.
    Camera& cam = MakeCamera("Top", {0, 20, 0}, {90, 0, 0});
    cam.SetOrthographic(true);
    cam.SetOrthographicSize(5);
    EXPECT_TRUE(MakeCube("Under", {0, 0, 4}).IsVisible());
    // The cube spans 8 to 9 in x and 4 to 5 in z, so it lies partly inside. The next one starts at
    // z 5.5, beyond the edge at 5, and the last is behind the camera.
    EXPECT_TRUE(MakeCube("Corner", {8.5f, 0, 4.5f}).IsVisible());
    EXPECT_FALSE(MakeCube("Outside", {0, 0, 6}).IsVisible());
    EXPECT_FALSE(MakeCube("Above", {0, 21, 0}).IsVisible());
}

TEST_F(VisibilityTest, BoundsFollowTheTransformAndLinePoints) {
    MeshRenderer& cube = MakeCube("Cube", {1, 2, 3});
    cube.GetTransform().SetLocalScale({2, 4, 6});
    cube.GetTransform().SetEulerAngles({0, 90, 0});
    const Bounds b = cube.GetBounds();
    ExpectNear(b.center, {1, 2, 3}, 1e-5f);
    // The scale gives half sizes 1, 2, 3, and the quarter turn about y swaps x and z.
    ExpectNear(b.extents, {3, 2, 1}, 1e-5f);

    GameObject& o = GameObject::Create("Line");
    o.GetTransform().SetPosition({10, 0, 0});
    auto& line = o.AddComponent<LineRenderer>();
    line.SetStartWidth(0.5f);
    line.SetEndWidth(1.0f);
    line.SetPositions(std::vector<Vector3>{{0, 0, 0}, {0, 0, 4}});
    // Points are in world space until told otherwise, so the object's x of 10 has no part in this.
    // The box is padded on all sides by 0.5, half the larger of the two widths, even at the narrow
    // start.
    ExpectNear(line.GetBounds().Min(), {-0.5f, -0.5f, -0.5f}, 1e-5f);
    ExpectNear(line.GetBounds().Max(), {0.5f, 0.5f, 4.5f}, 1e-5f);
    line.SetUseWorldSpace(false);
    ExpectNear(line.GetBounds().center, {10, 0, 2}, 1e-5f);

    // An index past the end is logged and ignored: it neither adds points nor changes the existing
    // ones. Reading at -1 is logged too and gives zero.
    line.SetPosition(5, {1, 1, 1});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Line"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LineRenderer 'Line': point 5 is outside 0..1"));
    EXPECT_EQ(line.PositionCount(), 2);
    EXPECT_EQ(line.GetPosition(1), Vector3(0, 0, 4));
    EXPECT_EQ(line.GetPosition(-1), Vector3::Zero());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LineRenderer 'Line': point -1 is outside 0..1"));
    // A single point makes no segment, so there is nothing to draw.
    line.SetPositionCount(1);
    EXPECT_FALSE(line.HasGeometry());
}

TEST_F(VisibilityTest, FrustumPlanesFaceInwards) {
    Camera& cam = MakeCamera("Cam", {0, 0, 0}, {0, 90, 0});
    const Frustum f = cam.GetFrustum();
    EXPECT_TRUE(f.Contains({10, 0, 0}));
    EXPECT_FALSE(f.Contains({-10, 0, 0}));
    EXPECT_FALSE(f.Contains({0.1f, 0, 0}));  // nearer than the near plane
    for (const Plane& p : f.planes) {
        // With normals of length 1 a plane's distances are real lengths, which comparisons with
        // box sizes depend on.
        EXPECT_NEAR(p.normal.Magnitude(), 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace engine::render_test
