/*
 * Checks what the window really shows by drawing a small world and reading single pixels back from
 * the picture. Apart from the test that loads a stored scene, the tests place their own camera and
 * objects, ask the base fixture for a picture, and find the pixel of a world point through the
 * camera or by plain arithmetic. Where a test compares two states, it draws again in the same
 * world after one change. Shader globals are set on the Shader class and belong to no world, so
 * the tests that set them also clear them.
 */
#include <functional>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "tests/window/display/WindowTestSupport.h"

namespace stealth::window_test {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// Makes a new material and shader for each call, so a tag, texture or colour set on one box does
// not reach another. The colour is unlit, so a channel of 0.5 can be expected as about 128 in the
// picture.
std::shared_ptr<engine::Material> Flat(const Color& color) {
    auto material =
        std::make_shared<engine::Material>(std::make_shared<engine::Shader>("Unlit/Color"));
    material->SetMainColor(color);
    return material;
}

class DrawingTest : public WindowTest {
protected:
    // Looks straight down and carries the tag by which Camera::Main() finds it. With a halfHeight
    // of 5 the 360 rows show 10 world units, 36 pixels for each, and the 640 columns show about
    // 17.8 units.
    engine::Camera& TopDownCamera(float halfHeight) {
        GameObject& o = world->CreateGameObject("Camera");
        o.SetTag("MainCamera");
        o.GetTransform().SetPosition({0, 10, 0});
        o.GetTransform().SetEulerAngles({90, 0, 0});
        auto& camera = o.AddComponent<engine::Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(halfHeight);
        camera.SetClearFlags(engine::CameraClearFlags::SolidColor);
        camera.SetBackgroundColor(Color::Black());
        return camera;
    }
    // Scales a unit cube, so the scale is the box's size and its top lies at position.y + scale.y
    // / 2: a box at y = 0 with height 1 ends at 0.5.
    GameObject& Box(const Vector3& position, const Vector3& scale,
                    std::shared_ptr<engine::Material> material) {
        GameObject& o = engine::CreatePrimitive(engine::PrimitiveType::Cube);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalScale(scale);
        o.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
        return o;
    }
};

TEST_F(DrawingTest, TheYardShowsItsRedBoxFromTheTopDownCameraAndItsInterfaceText) {
    const std::filesystem::path content = std::filesystem::path(STEALTH_TEST_DATA_DIR) / "window";
    // The root and the build list come first, since the scene is then loaded by its name alone.
    engine::Resources::SetRoot(content / "resources");
    auto& scenes = engine::SceneManager::Of(*world);
    ASSERT_TRUE(scenes.LoadBuildList(content));
    ASSERT_NE(scenes.LoadScene("Yard"), nullptr);
    const RgbaImage image = Draw(3);
    ASSERT_EQ(image.width, 640);

    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Vector3 player = world->Find("Player")->GetTransform().Position();
    // Half a unit up from the player's position is the top of its box, the face the camera sees.
    const Vector3 top = camera->WorldToScreenPoint(player + Vector3(0, 0.5f, 0));
    const Pixel red = At(image, static_cast<int>(top.x), static_cast<int>(top.y));
    EXPECT_TRUE(Reddish(red)) << red.r << " " << red.g << " " << red.b;

    const Vector3 floor = camera->WorldToScreenPoint({0, 0, -6});
    const Pixel grey = At(image, static_cast<int>(floor.x), static_cast<int>(floor.y));
    // Red close to green tells the floor from the red box; the brightness has only a lower bound,
    // so the check does not hang on an exact shade.
    EXPECT_LT(std::abs(grey.r - grey.g), 25);
    EXPECT_GT(grey.g, 60);

    GameObject* title = world->Find("HUD/Mission Panel/Title");
    ASSERT_NE(title, nullptr);
    // Taken once, before the text is emptied, so both counts look at the same pixels.
    const engine::Rect box = ScreenBox(*title);
    EXPECT_GT(CountBright(image, box), 30) << "the title's letters";
    title->GetComponent<engine::Text>()->SetText("");
    EXPECT_EQ(CountBright(Draw(1), box), 0) << "and nothing bright once it is empty";
}

TEST_F(DrawingTest, ACameraDrawsOnlyInItsViewport) {
    engine::Camera& camera = TopDownCamera(5);
    // The left half of the window is columns 0 to 319, so column 100 lies inside the viewport and
    // column 500 outside, where the green background must not reach.
    camera.SetRect({0, 0, 0.5f, 1});
    camera.SetBackgroundColor(Color::Green());
    const RgbaImage image = Draw();
    const Pixel left = At(image, 100, 180);
    const Pixel right = At(image, 500, 180);
    EXPECT_GT(left.g, 240);
    EXPECT_EQ(right.g, 0);
}

TEST_F(DrawingTest, ARenderTextureShowsWhatItsCameraDrew) {
    auto target = std::make_shared<engine::RenderTexture>(64, 64, 16);
    GameObject& painter = world->CreateGameObject("Painter");
    auto& offscreen = painter.AddComponent<engine::Camera>();
    offscreen.SetTargetTexture(target);
    // A lower depth draws earlier, so the texture is filled before the main camera draws the box
    // that shows it.
    offscreen.SetDepth(-1);
    offscreen.SetClearFlags(engine::CameraClearFlags::SolidColor);
    offscreen.SetBackgroundColor(Color(1, 0, 0, 1));
    offscreen.SetCullingMask({0});  // draws nothing but its background

    TopDownCamera(5);
    // White leaves the texture's colours as they are, because the main colour multiplies them.
    auto screen = Flat(Color::White());
    screen->SetMainTexture(target);
    // 4 units at 36 pixels each make 144 pixels: columns 248 to 392 and rows 108 to 252. The
    // centre is on the box, and pixel (20, 20) is on the black background.
    Box({0, 0, 0}, {4, 0.1f, 4}, screen);
    const RgbaImage image = Draw();
    EXPECT_TRUE(Reddish(At(image, 320, 180)));
    EXPECT_EQ(At(image, 20, 20).r, 0);
}

TEST_F(DrawingTest, PngTexturesAreDecodedByTheHostAndABrokenOneDrawsWhite) {
    TopDownCamera(5);
    RgbaImage red;
    red.width = 2;
    red.height = 2;
    for (int i = 0; i < 4; ++i) {
        red.pixels.insert(red.pixels.end(), {230, 10, 10, 255});
    }
    const std::filesystem::path png = shot.parent_path() / (shot.stem().string() + "-red.png");
    ASSERT_TRUE(PngFile::Write(png, red));
    auto texture = engine::Texture2D::FromPngFile(png, "Test/Red");
    ASSERT_NE(texture, nullptr);
    auto material = Flat(Color::White());
    material->SetMainTexture(texture);
    Box({-2, 0, 0}, {2, 1, 2}, material);
    // A texture whose file went away after its size was read.
    const std::filesystem::path gone = shot.parent_path() / (shot.stem().string() + "-gone.png");
    ASSERT_TRUE(PngFile::Write(gone, red));
    auto broken = engine::Texture2D::FromPngFile(gone, "Test/Gone");
    // The texture object exists by now, but its pixels are decoded only for drawing, so the
    // missing file comes to light in Draw().
    std::filesystem::remove(gone);
    auto fallback = Flat(Color::White());
    fallback->SetMainTexture(broken);
    Box({2, 0, 0}, {2, 1, 2}, fallback);

    // Starts after both textures are made, so an error found in it comes from the drawing.
    engine::LogCapture log;
    const RgbaImage image = Draw();
    // Must wait until after Draw(), which still needs the file to decode the good texture.
    std::filesystem::remove(png);
    engine::Camera& camera = *engine::Camera::Main();
    const Vector3 left = camera.WorldToScreenPoint({-2, 0.5f, 0});
    const Vector3 right = camera.WorldToScreenPoint({2, 0.5f, 0});
    EXPECT_TRUE(Reddish(At(image, static_cast<int>(left.x), static_cast<int>(left.y))));
    // Green at 255 can come only from the white fallback: the red picture has 10 there and the
    // background 0.
    EXPECT_EQ(At(image, static_cast<int>(right.x), static_cast<int>(right.y)).g, 255);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, gone.filename().string()));
}

TEST_F(DrawingTest, ProjectorsLinesAndTheBaseFadeDrawOverTheFloor) {
    TopDownCamera(5);
    // The top face lies at y = 0 and is larger than the view of about 17.8 by 10 units, so the
    // floor fills the picture.
    Box({0, -0.5f, 0}, {20, 1, 20}, Flat(Color(0.5f, 0.5f, 0.5f, 1)));
    GameObject& spot = world->CreateGameObject("Spot");
    spot.GetTransform().SetPosition({-3, 5, 0});
    spot.GetTransform().SetEulerAngles({90, 0, 0});
    auto& projector = spot.AddComponent<engine::Projector>();
    projector.SetOrthographic(true);
    // Half the spot's height: it reaches from z = -1 to 1 around x = -3, away from the samples at
    // x = 0 and x = 2.
    projector.SetOrthographicSize(1);
    projector.SetMaterial(Flat(Color(0, 0, 1, 1)));
    auto& line = world->CreateGameObject("Laser").AddComponent<engine::LineRenderer>();
    // Raised 0.2 above the floor, so the floor's top face does not hide the line.
    const Vector3 ends[] = {{2, 0.2f, -4}, {2, 0.2f, 4}};
    line.SetPositions(ends);
    line.SetStartWidth(0.5f);
    line.SetEndWidth(0.5f);
    line.SetStartColor(Color::Red());
    line.SetEndColor(Color::Red());

    engine::Camera& camera = *engine::Camera::Main();
    const RgbaImage image = Draw();
    const auto pixel = [&](const Vector3& world) {
        const Vector3 s = camera.WorldToScreenPoint(world);
        return At(image, static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const Pixel decal = pixel({-3, 0, 0});
    EXPECT_GT(decal.b, decal.r + 60) << "the projected spot is blue";
    // Neither the spot nor the line touches this point, so it keeps the floor's own 0.5 * 255,
    // about 128.
    const Pixel plain = pixel({0, 0, 3});
    EXPECT_NEAR(plain.r, 128, 3);
    EXPECT_NEAR(plain.b, 128, 3);
    EXPECT_TRUE(Reddish(pixel({2, 0.2f, 0})));

    // The fade scales the picture towards black: 128 * 0.25 = 32.
    engine::Shader::SetGlobalFloat("_BaseAlpha", 0.25f);
    const RgbaImage dimmed = Draw(1);
    const Vector3 s = camera.WorldToScreenPoint({0, 0, 3});
    EXPECT_NEAR(At(dimmed, static_cast<int>(s.x), static_cast<int>(s.y)).r, 32, 3);
    engine::Shader::ClearGlobals();
}

TEST_F(DrawingTest, ABlurSoftensEdges) {
    engine::Camera& camera = TopDownCamera(5);
    // Spans x from -10 to 0, so its right side falls on the middle of the picture: column 319 is
    // the last white one and 320 the first black one.
    Box({-5, 0, 0}, {10, 1, 20}, Flat(Color::White()));  // the left half
    const int edge = 320;
    const RgbaImage sharp = Draw();
    // Columns 323 and 316 are each the fourth from the edge on their side. Before the blur they
    // hold pure black and pure white, so any change in the second picture is the blur's.
    EXPECT_EQ(At(sharp, edge + 3, 180).r, 0);
    EXPECT_EQ(At(sharp, edge - 4, 180).r, 255);
    camera.GetGameObject().AddComponent<engine::BlurPostProcess>().SetIntensity(0.5f);
    const RgbaImage soft = Draw(1);
    EXPECT_GT(At(soft, edge + 3, 180).r, 20);
    EXPECT_LT(At(soft, edge - 4, 180).r, 250);
}

// Each kind of effect draws its own pass over a grey picture; the effects the
// host leaves alone, and a pass with nothing to draw, keep the picture.
TEST_F(DrawingTest, EachKindOfImageEffectDrawsItsOwnPass) {
    engine::Camera& camera = TopDownCamera(5);
    // Larger than the view both ways, so the picture is one even grey of 128, with no edge near
    // the sampled centre that an effect could pick up.
    Box({0, 0, 0}, {20, 1, 20}, Flat(Color(0.5f, 0.5f, 0.5f, 1)));
    GameObject& eye = camera.GetGameObject();
    // Returns the effect as its base type, which is all the loop below needs to switch it off
    // again.
    const auto overlay = [&eye](std::shared_ptr<engine::Texture2D> texture,
                                engine::OverlayBlendMode mode, float intensity) {
        auto& effect = eye.AddComponent<engine::ScreenOverlay>();
        effect.SetOverlayTexture(std::move(texture));
        effect.SetBlendMode(mode);
        effect.SetIntensity(intensity);
        return static_cast<engine::ImageEffect*>(&effect);
    };
    const struct Case {
        const char* name;
        // A function and not a ready effect, so that each effect joins the camera only when its
        // case runs; made in the table, they would all act on the first picture.
        std::function<engine::ImageEffect*()> add;
        int red;
        int green;
    } cases[] = {
        {"an overlay multiplied by black",
         [&] {
             return overlay(engine::Texture2D::BlackTexture(), engine::OverlayBlendMode::Multiply,
                            1.0f);
         },
         0, 0},
        {"an overlay adding white",
         [&] {
             // 128 + 255 is more than a channel holds and stops at 255.
             return overlay(engine::Texture2D::WhiteTexture(), engine::OverlayBlendMode::Additive,
                            1.0f);
         },
         255, 255},
        {"an overlay at intensity 0",
         [&] {
             // The same white as in the case before, weighted by 0, adds nothing to the 128.
             return overlay(engine::Texture2D::WhiteTexture(), engine::OverlayBlendMode::Additive,
                            0.0f);
         },
         128, 128},
        {"tonemapping without a look-up texture",
         [&] { return &eye.AddComponent<engine::Tonemapping>(); }, 128, 128},
        {"sharpen", [&] { return &eye.AddComponent<engine::Sharpen>(); }, 128, 128},
        {"another effect with a material",
         [&] {
             auto& effect = eye.AddComponent<engine::ImageEffect>();
             // The material's flat red replaces the picture, so green falls from 128 to 0 as red
             // rises to 255.
             effect.SetEffectMaterial(Flat(Color(1, 0, 0, 1)));
             return &effect;
         },
         255, 0},
        {"another effect without one", [&] { return &eye.AddComponent<engine::ImageEffect>(); },
         128, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ImageEffect* effect = c.add();
        const RgbaImage image = Draw(1);
        EXPECT_NEAR(At(image, 320, 180).r, c.red, 3);
        EXPECT_NEAR(At(image, 320, 180).g, c.green, 3);
        // The effect stays on the camera after its case. Left enabled, the black overlay would
        // hand the next effect 0 instead of the 128 its expected values start from.
        effect->SetEnabled(false);
    }
}

TEST_F(DrawingTest, TheHologramViewDrawsTaggedObjectsAndIsLaidOverTheMainPicture) {
    engine::Camera& main = TopDownCamera(5);
    auto tagged = Flat(Color(0.2f, 0.2f, 0.2f, 1));
    // The tag's key and value must equal those of the replacement's sub-shader below; that match
    // is what puts this box into the hologram view.
    tagged->SetOverrideTag("HoloType", "Character");
    tagged->SetColor("_HoloColor", Color(0, 1, 1, 1));
    Box({-2, 0, 0}, {2, 1, 2}, tagged);
    Box({2, 0, 0}, {2, 1, 2}, Flat(Color(0.2f, 0.2f, 0.2f, 1)));

    // As large as the window, and drawn by a camera with the main camera's pose and size, so a
    // pixel of the map and the same pixel of the picture show one world point.
    auto map = std::make_shared<engine::RenderTexture>(640, 360, 16);
    GameObject& holo = world->CreateGameObject("Hologram Camera");
    holo.GetTransform().SetPosition({0, 10, 0});
    holo.GetTransform().SetEulerAngles({90, 0, 0});
    auto& camera = holo.AddComponent<engine::Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5);
    camera.SetDepth(-1);
    camera.SetTargetTexture(map);
    camera.SetClearFlags(engine::CameraClearFlags::SolidColor);
    // With alpha 0 the empty parts of the map leave the main picture as it was.
    camera.SetBackgroundColor(Color(0, 0, 0, 0));
    auto replacement = std::make_shared<engine::Shader>("Hidden/Hologram");
    replacement->SetSubShaders({engine::SubShader{{{"HoloType", "Character"}}}});
    camera.SetReplacementShader(replacement, "HoloType");

    engine::Shader::SetGlobalTexture("_GlobalHologramMap", map);
    engine::Shader::SetGlobalFloat("_HologramAlpha", 1);
    const RgbaImage image = Draw();
    // The picture is already read back, so clearing the globals here cannot change what is checked
    // below.
    engine::Shader::ClearGlobals();
    const auto pixel = [&](const Vector3& p) {
        const Vector3 s = main.WorldToScreenPoint(p);
        return At(image, static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const Pixel shown = pixel({-2, 0.5f, 0});
    EXPECT_GT(shown.g, 200) << "the tagged box in its hologram colour over the picture";
    EXPECT_GT(shown.b, 200);
    const Pixel plain = pixel({2, 0.5f, 0});
    // 0.2 * 255 = 51 is the box's own grey, neither tinted by the map nor dimmed.
    EXPECT_NEAR(plain.g, 51, 4) << "an untagged box is not in the hologram view";
    EXPECT_NEAR(plain.r, 51, 4);
}

}  // namespace
}  // namespace stealth::window_test
