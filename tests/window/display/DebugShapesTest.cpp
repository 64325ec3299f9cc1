// The frame's debug shapes in the window: lines and wire spheres drawn by
// the main camera over its scene.

#include "engine/core/Behaviour.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "tests/window/display/WindowTestSupport.h"

namespace stealth::window_test {
namespace {

using engine::Color;
using engine::Vector3;

// Records a red line along x at z = 2 and a green sphere at the origin
// every frame, as game code marks what it computes.
class Marks final : public engine::Behaviour {
protected:
    // Records from inside the frame, because shapes recorded before a frame starts are dropped, as
    // the second test checks.
    void Update() override {
        engine::DebugDraw::Line({-3, 0, 2}, {3, 0, 2}, Color::Red());
        engine::DebugDraw::WireSphere({0, 0, -1}, 1.5f, Color::Green());
    }
};

class DebugShapesTest : public WindowTest {
protected:
    // Looks straight down, so world x and z span the picture and a point's height does not move
    // it. Orthographic size 4 is half the view's height: z from -4 to 4 is visible, which holds
    // every point sampled below.
    engine::Camera& TopDownCamera() {
        engine::GameObject& o = world->CreateGameObject("Camera");
        o.SetTag("MainCamera");
        o.GetTransform().SetPosition({0, 10, 0});
        o.GetTransform().SetEulerAngles({90, 0, 0});
        auto& camera = o.AddComponent<engine::Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(4);
        camera.SetClearFlags(engine::CameraClearFlags::SolidColor);
        camera.SetBackgroundColor(Color::Black());
        return camera;
    }
    // Goes through the camera's own projection, so tests can name world points; fractions of a
    // pixel are cut off.
    static Pixel PixelAt(const RgbaImage& image, engine::Camera& camera, const Vector3& world) {
        const Vector3 s = camera.WorldToScreenPoint(world);
        return At(image, static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

TEST_F(DebugShapesTest, TheMainCameraDrawsTheFramesLinesAndSpheres) {
    engine::Camera& camera = TopDownCamera();
    world->CreateGameObject("Marks").AddComponent<Marks>();
    const RgbaImage image = Draw();
    EXPECT_TRUE(Reddish(PixelAt(image, camera, {0, 0, 2}))) << "on the line";
    EXPECT_TRUE(Reddish(PixelAt(image, camera, {2.5f, 0, 2})));
    const Pixel rim = PixelAt(image, camera, {1.5f, 0, -1});
    EXPECT_GT(rim.g, 120) << "on the sphere's horizontal circle";
    // 0.7 off the centre (0, 0, -1) along both axes is about 0.99 from it: inside the radius of
    // 1.5, and clear of the lines through the centre where upright circles would show edge-on.
    const Pixel inside = PixelAt(image, camera, {0.7f, 0, -1.7f});
    EXPECT_LT(inside.g + inside.r + inside.b, 30) << "a wire sphere is hollow";
    const Pixel away = PixelAt(image, camera, {-2, 0, 3});
    EXPECT_LT(away.r + away.g + away.b, 30);
}

TEST_F(DebugShapesTest, ShapesRecordedBeforeAFrameAreGoneWhenItStarts) {
    engine::Camera& camera = TopDownCamera();
    // The same line as Marks records, sampled at a point that is red there; only the moment of
    // recording differs.
    engine::DebugDraw::Line({-3, 0, 2}, {3, 0, 2}, Color::Red());
    const RgbaImage image = Draw(1);
    EXPECT_FALSE(Reddish(PixelAt(image, camera, {0, 0, 2})));
}

}  // namespace
}  // namespace stealth::window_test
