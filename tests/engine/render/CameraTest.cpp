/*
 * Checks how a camera converts between world, viewport and screen space, how it is chosen as the
 * main camera, and what it draws in a frame. The expected points in the projection tests come from
 * hand calculation or from the transform's axes, so they do not depend on the matrices being
 * tested. The rendering tests call the camera directly or step the world with a render service
 * installed, and their hooks write to locals captured by reference. Expected pixels assume a 1280
 * by 720 screen unless a test sets another size or a target texture.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/math/Mathf.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/RenderService.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine::render_test {
namespace {

// Width over height of the assumed screen, about 1.78. Multiplying a half height by it gives the
// matching half width, which places a point exactly on the left or right edge.
constexpr float kAspect = 1280.0f / 720.0f;

class CameraTest : public RenderTest {};

// ---- projections with known answers ----

TEST_F(CameraTest, PerspectiveMapsTheViewToPixelsFromTheBottomLeft) {
    Camera& cam = MakeCamera("Cam");
    // At 90 degrees the tangent of the half angle is 1, so the view's half height equals the
    // distance and its half width is the distance times kAspect. That makes the edges easy to
    // state: at distance 5 the top edge is y = 5, which must land on pixel row 720.
    cam.SetFieldOfView(90);
    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    const Case cases[] = {
        {{0, 0, 5}, {640, 360, 5}},          {{5 * kAspect, 0, 5}, {1280, 360, 5}},
        {{-5 * kAspect, 0, 5}, {0, 360, 5}}, {{0, 5, 5}, {640, 720, 5}},
        {{0, -10, 10}, {640, 0, 10}},
    };
    for (const Case& c : cases) {
        ExpectNear(cam.WorldToScreenPoint(c.world), c.screen, 1e-2f, c.world.ToString());
        // Viewport coordinates are the same point divided by the screen size, with z left as the
        // distance: screen (1280, 360, 5) becomes (1, 0.5, 5).
        ExpectNear(cam.WorldToViewportPoint(c.world),
                   {c.screen.x / 1280.0f, c.screen.y / 720.0f, c.screen.z}, 1e-5f,
                   c.world.ToString());
    }
}

TEST_F(CameraTest, OrthographicMapsTheBoxAndKeepsTheDistanceAsZ) {
    Camera& cam = MakeCamera("Cam");
    cam.SetOrthographic(true);
    // The size is half the height of the box, so y = 5 is the top edge and y = -5 the bottom. Half
    // the width is 5 * kAspect, about 8.89.
    cam.SetOrthographicSize(5);
    ExpectNear(cam.WorldToScreenPoint({0, 5, 3}), {640, 720, 3}, 1e-2f);
    ExpectNear(cam.WorldToScreenPoint({5 * kAspect, -5, 100}), {1280, 0, 100}, 1e-2f);
    // Size does not shrink with distance.
    EXPECT_NEAR(cam.WorldToScreenPoint({1, 0, 1}).x, cam.WorldToScreenPoint({1, 0, 50}).x, 1e-3f);
}

// ---- round trips, in front of and behind the camera ----

struct Pose {
    bool orthographic;
    Vector3 position;
    Vector3 euler;
};

// Each TEST_P body below runs once for each Pose in the instantiation, so both projections go
// through the same checks.
class CameraRoundTripTest : public CameraTest, public ::testing::WithParamInterface<Pose> {};

TEST_P(CameraRoundTripTest, WorldToScreenAndBackReturnsThePoint) {
    const Pose pose = GetParam();
    Camera& cam = MakeCamera("Cam", pose.position, pose.euler);
    cam.SetOrthographic(pose.orthographic);
    const Transform& t = cam.GetTransform();
    // In the camera's frame: right, up, forward. Negative forward is behind.
    const Vector3 locals[] = {{0, 0, 5},  {2, -1, 20},  {-3, 1.5f, 0.5f},
                              {0, 0, -5}, {4, -2, -30}, {-1, 3, -0.2f}};
    for (const Vector3& l : locals) {
        // Built from the transform's axes and not from a camera matrix, so an error in the
        // matrices cannot cancel itself out in the expected value.
        const Vector3 world = t.Position() + t.Right() * l.x + t.Up() * l.y + t.Forward() * l.z;
        const Vector3 screen = cam.WorldToScreenPoint(world);
        ASSERT_TRUE(IsFinite(screen)) << l.ToString();
        // The z of a screen point is the signed distance along the forward axis, not a depth
        // buffer value. Its sign has to survive, because it is what tells the way back whether the
        // point was in front or behind.
        EXPECT_NEAR(screen.z, l.z, 1e-4f) << l.ToString();
        ExpectNear(cam.ScreenToWorldPoint(screen), world, 2e-3f, l.ToString());
        const Vector3 viewport = cam.WorldToViewportPoint(world);
        ExpectNear(cam.ViewportToWorldPoint(viewport), world, 2e-3f, l.ToString());
    }
}

TEST_P(CameraRoundTripTest, AScreenRayPassesThroughThePointFromTheNearPlane) {
    const Pose pose = GetParam();
    Camera& cam = MakeCamera("Cam", pose.position, pose.euler);
    cam.SetOrthographic(pose.orthographic);
    const Transform& t = cam.GetTransform();
    // All of these points are in front of the camera. The ray starts on the near plane and runs
    // forward, so the check for a positive distance along it would not hold for points behind.
    const Vector3 locals[] = {{0, 0, 5}, {2, -1, 20}, {-3, 1.5f, 2}};
    for (const Vector3& l : locals) {
        const Vector3 world = t.Position() + t.Right() * l.x + t.Up() * l.y + t.Forward() * l.z;
        const Ray ray = cam.ScreenPointToRay(cam.WorldToScreenPoint(world));
        const Vector3 toPoint = world - ray.origin;
        const float along = Vector3::Dot(toPoint, ray.direction);
        EXPECT_GT(along, 0.0f) << l.ToString();
        // Taking away the part along the ray leaves the sideways miss. This is zero only if the
        // ray points at the target and its direction has unit length: with length 2, the
        // projection would overshoot by a factor of 4.
        EXPECT_NEAR((toPoint - ray.direction * along).Magnitude(), 0.0f, 2e-3f) << l.ToString();
        // The origin is measured along the forward axis, so it must lie on the near plane even for
        // rays towards the edge of the view. A perspective ray therefore does not start at the
        // camera's position.
        EXPECT_NEAR(Vector3::Dot(ray.origin - t.Position(), t.Forward()), cam.NearClipPlane(),
                    1e-4f)
            << l.ToString();
        // Orthographic rays are parallel, so the direction is the same for each pixel and only the
        // origin moves.
        if (pose.orthographic) {
            ExpectNear(ray.direction, t.Forward(), 1e-5f);
        }
    }
}

// Each projection is tried once at the origin without rotation, where axis mistakes are easy to
// read, and once moved and turned, where a wrong order of rotation and translation shows up.
INSTANTIATE_TEST_SUITE_P(Poses, CameraRoundTripTest,
                         ::testing::Values(Pose{false, {0, 0, 0}, {0, 0, 0}},
                                           Pose{false, {1, 2, -10}, {10, 30, 0}},
                                           Pose{true, {0, 0, 0}, {0, 0, 0}},
                                           Pose{true, {-4, 8, 3}, {50, -120, 5}}));

TEST_F(CameraTest, PointsInTheCameraPlaneGiveFiniteValues) {
    for (bool ortho : {false, true}) {
        Camera& cam = MakeCamera("Cam", {1, 1, 1}, {0, 45, 0});
        cam.SetOrthographic(ortho);
        const Transform& t = cam.GetTransform();
        // Both points have a forward distance of 0, where a perspective projection would divide by
        // zero. The first is the camera's own position, the second is 3 units to its right. The
        // result has to be finite with z near 0, but no round trip is asked for, since a
        // perspective view has no unique answer there.
        for (const Vector3& world : {t.Position(), t.Position() + t.Right() * 3.0f}) {
            const Vector3 screen = cam.WorldToScreenPoint(world);
            EXPECT_TRUE(IsFinite(screen)) << screen.ToString();
            EXPECT_NEAR(screen.z, 0.0f, 1e-5f);
            EXPECT_TRUE(IsFinite(cam.ScreenToWorldPoint(screen)));
        }
    }
}

TEST_F(CameraTest, ViewportCentreAtADistanceLiesOnTheViewAxis) {
    for (bool ortho : {false, true}) {
        Camera& cam = MakeCamera("Cam", {3, 4, 5}, {20, 70, 0});
        cam.SetOrthographic(ortho);
        const Transform& t = cam.GetTransform();
        // The viewport centre is on the forward axis in both projections, so z = 7 must give the
        // point 7 units straight ahead, whatever the field of view or size.
        ExpectNear(cam.ViewportToWorldPoint({0.5f, 0.5f, 7}), t.Position() + t.Forward() * 7.0f,
                   1e-3f);
        const Ray ray = cam.ViewportPointToRay({0.5f, 0.5f, 0});
        ExpectNear(ray.direction, t.Forward(), 1e-5f);
    }
}

// ---- viewport and targets ----

TEST_F(CameraTest, ViewportRectAndTargetTextureSetThePixelsAndAspect) {
    Camera& cam = MakeCamera("Cam");
    // The right half of the screen: x starts at 0.5 * 1280 = 640 and the width is 640, at full
    // height. The aspect follows the rectangle and not the whole screen.
    cam.SetRect({0.5f, 0.0f, 0.5f, 1.0f});
    EXPECT_EQ(cam.PixelRect(), Rect(640, 0, 640, 720));
    EXPECT_NEAR(cam.Aspect(), 640.0f / 720.0f, 1e-6f);
    // Screen points count from the corner of the whole screen, so the centre of this view is 640 +
    // 320 = 960 and not 320.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 4}).x, 960.0f, 1e-2f);

    // Back to the full rectangle, so that the sizes below come from the target texture alone.
    cam.SetRect({0, 0, 1, 1});
    cam.SetTargetTexture(std::make_shared<RenderTexture>(256, 128, 16));
    EXPECT_EQ(cam.PixelWidth(), 256);
    EXPECT_EQ(cam.PixelHeight(), 128);
    EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
    ExpectNear(cam.WorldToScreenPoint({0, 0, 4}), {128, 64, 4}, 1e-3f);

    // A set aspect holds until it is reset. After that it is worked out from the target again, 256
    // / 128 = 2.
    cam.SetAspect(1.0f);
    EXPECT_FLOAT_EQ(cam.Aspect(), 1.0f);
    cam.ResetAspect();
    EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
}

TEST_F(CameraTest, ScreenSizeComesFromTheDevice) {
    Camera& cam = MakeCamera("Cam");
    // The screen changes after the camera was made, so the camera must not keep the size it saw at
    // creation. The centre moves to (400, 300).
    Device::SetScreen(800, 600, 96);
    EXPECT_EQ(cam.PixelWidth(), 800);
    ExpectNear(cam.WorldToScreenPoint({0, 0, 2}), {400, 300, 2}, 1e-3f);
}

// ---- matrices ----

TEST_F(CameraTest, CustomMatricesReplaceTheComputedOnes) {
    Camera& cam = MakeCamera("Cam", {0, 0, 0});
    // A view from 10 m further back, set by hand.
    const Matrix4x4 back =
        Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Translate({0, 0, 10}).Inverse();
    // The translation puts the view at z = 10. The point at z = 5 becomes 5 - 10 = -5, and the
    // flipped z axis makes it +5. Camera space looks down -z, so the distance comes out as -5: the
    // point is behind this view.
    cam.SetWorldToCameraMatrix(back);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 5}).z, -5.0f, 1e-4f);
    cam.ResetWorldToCameraMatrix();
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 5}).z, 5.0f, 1e-4f);

    // This box is 2 units wide, so x = 1 is its right edge and gives viewport x = 1 at any
    // distance. After the reset the camera is in perspective again, and one unit sideways at
    // distance 50 falls just right of the centre.
    cam.SetProjectionMatrix(Matrix4x4::Ortho(-1, 1, -1, 1, 0.1f, 100));
    EXPECT_NEAR(cam.WorldToViewportPoint({1, 0, 50}).x, 1.0f, 1e-5f);
    cam.ResetProjectionMatrix();
    EXPECT_LT(cam.WorldToViewportPoint({1, 0, 50}).x, 0.52f);
}

TEST_F(CameraTest, ObliqueProjectionPutsTheNearPlaneOnTheClipPlane) {
    Camera& cam = MakeCamera("Cam");
    // Camera space looks down -z; the plane 0.2 y - z - 2 = 0 keeps the far side.
    const Vector4 plane(0.0f, 0.2f, -1.0f, -2.0f);
    const Matrix4x4 oblique = cam.CalculateObliqueMatrix(plane);
    for (const Vector3& onPlane :
         {Vector3(0, 0, -2), Vector3(0.5f, 1, -1.8f), Vector3(-1, -2, -2.4f)}) {
        const Vector4 clip = oblique * Vector4(onPlane, 1.0f);
        // Each point satisfies the plane equation, for example 0.2 * 1 + 1.8 - 2 = 0 for the
        // second. A normalised depth of -1 is the near plane, so the whole tilted plane has to map
        // to that one value.
        EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-4f) << onPlane.ToString();
    }
    // Here the plane equation gives 10 - 2 = 8, which is on the kept side, so the depth must fall
    // inside the clip range.
    const Vector4 beyond = oblique * Vector4(0, 0, -10, 1);
    EXPECT_GT(beyond.z / beyond.w, -1.0f);
    EXPECT_LE(beyond.z / beyond.w, 1.0f);
    // x and y are projected as before.
    const Matrix4x4 normal = cam.ProjectionMatrix();
    // Only the depth may change. Were these rows to differ, the image would shift or stretch as
    // soon as an oblique plane is used.
    EXPECT_EQ(oblique.GetRow(0), normal.GetRow(0));
    EXPECT_EQ(oblique.GetRow(1), normal.GetRow(1));
}

// ---- the main camera ----

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& untagged = MakeCamera("Untagged");
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& first = MakeCamera("First");
    first.GetGameObject().SetTag("MainCamera");
    Camera& second = MakeCamera("Second");
    second.GetGameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &first);
    // Disabling takes the camera out of the search at once, and enabling puts it at the end. The
    // order is therefore that of enabling, not of creation.
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    // Enabled again, it now comes after the second.
    first.SetEnabled(true);
    EXPECT_EQ(Camera::Main(), &second);
    // Deactivating the object counts like disabling the camera, which lets the first one be found
    // again.
    second.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &first);
    // The reference to the first camera is dead from here on and must not be used. The second is
    // still inactive, so the untagged camera is the one left in the list.
    world.DestroyImmediate(&first.GetGameObject());
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::AllCameras(), std::vector<Camera*>{&untagged});
}

// ---- rendering hooks ----

class RecordingBackend final : public RenderBackend {
public:
    // Keeps a reference to the caller's vector, which must outlive the last draw.
    explicit RecordingBackend(std::vector<std::string>& log) : log_(log) {}
    void DrawCamera(Camera& camera, std::span<Renderer* const> renderers) override {
        // One entry for each draw, with the renderers in the order they were handed over, such as
        // "draw:B Cube".
        std::string line = "draw:" + camera.Name();
        for (Renderer* r : renderers) {
            line += " " + r->Name();
        }
        log_.push_back(line);
    }

private:
    std::vector<std::string>& log_;
};

TEST_F(CameraTest, TheServiceRendersCamerasByDepthWithTheirHooksAroundTheDraw) {
    std::vector<std::string> calls;
    world.AddService<RenderService>(std::make_unique<RecordingBackend>(calls));
    Camera& a = MakeCamera("A");
    Camera& b = MakeCamera("B");
    Camera& off = MakeCamera("Off");
    // B was made after A but gets the lower depth, so the expected order can come from sorting by
    // depth and not from creation.
    b.SetDepth(-1);
    off.SetEnabled(false);
    MakeCube("Cube", {0, 0, 5});
    // The disabled camera gets hooks too, so that any call made for it would show up in the log
    // and fail the comparison.
    for (Camera* c : {&a, &b, &off}) {
        c->OnPreCull.Add(*c, [&calls](Camera& cam) {
            calls.push_back("precull:" + cam.Name());
            // The current camera is already set when the first hook runs, and it is cleared once
            // the frame is done.
            EXPECT_EQ(Camera::Current(), &cam);
        });
        c->OnPreRender.Add(*c,
                           [&calls](Camera& cam) { calls.push_back("prerender:" + cam.Name()); });
        c->OnPostRender.Add(*c,
                            [&calls](Camera& cam) { calls.push_back("postrender:" + cam.Name()); });
    }
    world.Step(1.0f / 30.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"precull:B", "prerender:B", "draw:B Cube",
                                               "postrender:B", "precull:A", "prerender:A",
                                               "draw:A Cube", "postrender:A"}));
    EXPECT_EQ(Camera::Current(), nullptr);
}

TEST_F(CameraTest, ACameraCannotRenderInsideItsOwnRender) {
    Camera& cam = MakeCamera("Mirror");
    int renders = 0;
    // The hook asks for a render of the camera that is already rendering. The inner call has to
    // return with a warning before it reaches the hooks, otherwise this would recurse without end
    // and the count would pass 1.
    cam.OnPreRender.Add(cam, [&](Camera& c) {
        ++renders;
        c.Render();
    });
    cam.Render();
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Mirror"));
}

TEST_F(CameraTest, AHookThatSwitchesAnotherCameraOffStopsItsRenderThisFrame) {
    world.AddService<RenderService>();
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    second.SetDepth(1);
    int secondRenders = 0;
    // Counts in the earliest hook, so even a render that was started and then dropped would be
    // noticed.
    second.OnPreCull.Add(second, [&](Camera&) { ++secondRenders; });
    // The first camera has the lower depth and finishes before the second begins. The enabled flag
    // must be read when each camera's turn comes, since a list fixed at the start of the frame
    // would still render the second.
    first.OnPostRender.Add(first, [&](Camera&) { second.SetEnabled(false); });
    world.Step(1.0f / 30.0f);
    EXPECT_EQ(secondRenders, 0);
}

// ---- replacement shaders ----

TEST_F(CameraTest, AReplacementShaderDrawsOnlyMaterialsWhoseTagItKnows) {
    auto holo = std::make_shared<Shader>("Hidden/Holo");
    // The replacement knows two tag values, "All" and "Character". A material tagged "Terminal" or
    // without the tag matches neither and is left out of the draw.
    holo->SetSubShaders({SubShader{{{"HoloType", "All"}}}, SubShader{{{"HoloType", "Character"}}}});
    auto taggedShader = std::make_shared<Shader>("Tagged");
    taggedShader->SetSubShaders({SubShader{{{"HoloType", "Character"}}}});

    auto plain = std::make_shared<Material>();
    auto all = std::make_shared<Material>();
    all->SetOverrideTag("HoloType", "All");
    auto terminal = std::make_shared<Material>();
    terminal->SetOverrideTag("HoloType", "Terminal");
    // Has no tag of its own and takes "Character" from its shader, so the match must look at
    // shader tags as well as overrides.
    auto fromShader = std::make_shared<Material>(taggedShader);

    MakeCube("Plain", {0, 0, 5}, plain);
    MakeCube("All", {0, 0, 6}, all);
    MakeCube("Terminal", {0, 0, 7}, terminal);
    MakeCube("FromShader", {0, 0, 8}, fromShader);
    Camera& cam = MakeCamera("Holo");

    // Runs a fresh cull on each call, so the same scene can be compared before and after the
    // replacement changes.
    auto drawn = [&] {
        std::vector<Renderer*> out;
        cam.Cull(out);
        std::vector<std::string> names;
        for (Renderer* r : out) {
            names.push_back(r->Name());
        }
        return names;
    };
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Plain", "All", "Terminal", "FromShader"}));
    cam.SetReplacementShader(holo, "HoloType");
    EXPECT_EQ(drawn(), (std::vector<std::string>{"All", "FromShader"}));
    // Compares addresses, so the camera must return the replacement shader's own sub-shader and
    // not a copy. "All" picks index 0 and "Character" index 1.
    EXPECT_EQ(cam.ReplacementFor(all.get()), &holo->SubShaders()[0]);
    EXPECT_EQ(cam.ReplacementFor(fromShader.get()), &holo->SubShaders()[1]);
    cam.SetReplacementShader(holo, "");
    EXPECT_EQ(drawn().size(), 4u);
    cam.ResetReplacementShader();
    EXPECT_EQ(cam.ReplacementFor(all.get()), nullptr);
}

// ---- image effects ----

TEST_F(CameraTest, ImageEffectsAreListedInComponentOrderWhileEnabled) {
    Camera& cam = MakeCamera("Main");
    auto& blur = cam.GetGameObject().AddComponent<BlurPostProcess>();
    auto& overlay = cam.GetGameObject().AddComponent<ScreenOverlay>();
    auto& tone = cam.GetGameObject().AddComponent<Tonemapping>();
    EXPECT_EQ(cam.ImageEffects(), (std::vector<ImageEffect*>{&blur, &overlay, &tone}));
    // A disabled effect drops out of the list while the others keep their order.
    overlay.SetEnabled(false);
    EXPECT_EQ(cam.ImageEffects(), (std::vector<ImageEffect*>{&blur, &tone}));

    // Intensity has a floor of 0, so -0.2 is stored as 0, while 0.45 passes unchanged.
    blur.SetIntensity(-0.2f);
    EXPECT_EQ(blur.Intensity(), 0.0f);
    blur.SetIntensity(0.45f);
    EXPECT_FLOAT_EQ(blur.Intensity(), 0.45f);
    // The contribution is capped at 1, so 3 is stored as 1. The texture comparison relies on
    // WhiteTexture giving the same shared object on each call.
    tone.SetColorLookup({true, Texture2D::WhiteTexture(), 3.0f});
    EXPECT_TRUE(tone.ColorLookup().enabled);
    EXPECT_EQ(tone.ColorLookup().texture, Texture2D::WhiteTexture());
    EXPECT_FLOAT_EQ(tone.ColorLookup().contribution, 1.0f);
}

}  // namespace
}  // namespace engine::render_test
