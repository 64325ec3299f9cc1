// The hologram and vision map cameras: their pooled textures, published
// globally and taken again only when the size changes; the replacement
// shader by tag; the vision light shown only in the vision map; and the
// manager switching each camera while its picture shows.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/RenderTexturePool.h"
#include "game/characters/hologram/HologramMapGenerator.h"
#include "game/characters/hologram/VisionMapGenerator.h"
#include "game/framework/app/ResolutionController.h"
#include "tests/game/characters/hologram/HologramTestSupport.h"

namespace hologram_test {
namespace {

// The texture pool and the screen are static and outlive a test, so they are set or cleared on
// both sides of each one. The in-use and free counts checked below are exact only because the pool
// starts empty.
class MapGeneratorTest : public HologramFixture {
protected:
    MapGeneratorTest() {
        engine::RenderTexturePool::Clear();
        engine::Device::SetScreen(640, 360, 96);
    }
    ~MapGeneratorTest() override {
        engine::Device::ResetForTests();
        engine::RenderTexturePool::Clear();
    }
    template <class G>
    G& Generator(const char* name) {
        // The camera goes on first, since the generator works through the camera of its own
        // object.
        engine::GameObject& object = Make(name);
        object.AddComponent<engine::Camera>();
        return object.AddComponent<G>();
    }
};

TEST_F(MapGeneratorTest, TheHologramMapIsAPooledScreenSizedTextureTakenAgainOnlyOnResize) {
    auto shader = std::make_shared<engine::Shader>("Hidden/Hologram");
    engine::GameObject& object = Make("Hologram Camera");
    auto& camera = object.AddComponent<engine::Camera>();
    // Made directly and not taken from the pool, so the in-use count of 1 further down can only be
    // the generator's own texture.
    auto dummy = std::make_shared<engine::RenderTexture>(4, 4);
    dummy->SetName("DummyRT");
    camera.SetTargetTexture(dummy);
    // The object stays inactive while it is put together, so the generator has its replacement
    // shader before it starts and can hand it to the camera.
    object.SetActive(false);
    auto& generator = object.AddComponent<HologramMapGenerator>();
    generator.ReplacementShader = shader;
    object.SetActive(true);

    EXPECT_EQ(camera.ReplacementShader(), shader);
    EXPECT_EQ(camera.ReplacementTag(), "HoloType");
    const auto first = camera.TargetTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 640);
    EXPECT_EQ(first->Height(), 360);
    EXPECT_EQ(first->Depth(), 16);
    EXPECT_EQ(first->Name(), "HologramMapGenerator_Level_01");
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_GlobalHologramMap"), first);
    EXPECT_EQ(engine::RenderTexturePool::InUseCount(), 1u) << "the placeholder is not pooled";

    camera.Render();
    EXPECT_EQ(camera.TargetTexture(), first) << "same size: the same texture";
    // The swap is checked after the next render: the 640x360 texture goes back to the pool and an
    // 800x600 one is taken, which leaves one in use and one free. The global texture has to
    // follow, or the shaders would read the returned one.
    engine::Device::SetScreen(800, 600, 96);
    camera.Render();
    const auto second = camera.TargetTexture();
    EXPECT_EQ(second->Width(), 800);
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_GlobalHologramMap"), second);
    EXPECT_EQ(engine::RenderTexturePool::InUseCount(), 1u);
    EXPECT_EQ(engine::RenderTexturePool::FreeCount(), 1u) << "the old size went back";

    generator.SetEnabled(false);
    EXPECT_FALSE(camera.Enabled()) << "the camera goes with its generator";
    world.Destroy(&generator);
    // The frame lets the destruction be carried out before the pool is counted.
    Frames(1);
    EXPECT_EQ(engine::RenderTexturePool::InUseCount(), 0u) << "released on destruction";
}

TEST_F(MapGeneratorTest, TheVisionLightShowsOnlyInTheVisionMapAndNotFromAHidingPlace) {
    CharacterController& player = Player();
    engine::GameObject& body = player.GetGameObject();
    engine::GameObject& lamp = Make("VisionLight", &body);
    auto& light = lamp.AddComponent<engine::Light>();
    // Off to begin with, so a light seen on during the render was switched on by that render.
    light.SetEnabled(false);
    auto& closet = Make("Closet").AddComponent<character_test::BaseContainer>();
    // The player finds its vision light when it wakes: made again with the lamp.
    world.DestroyImmediate(&player);
    CharacterController& seeing = body.AddComponent<CharacterController>();
    ASSERT_EQ(seeing.VisionLight(), &light);

    auto& vision = Generator<VisionMapGenerator>("Vision Camera");
    engine::Camera& camera = *vision._Camera.Get();
    std::vector<bool> duringRender;
    // The light is off before and after a render, so only a sample taken from inside it can show
    // that it was on.
    camera.OnPreRender.Add(camera,
                           [&](engine::Camera&) { duringRender.push_back(light.Enabled()); });
    camera.Render();
    EXPECT_FALSE(light.Enabled()) << "off again after the render";
    // From here the player sits in a hiding place. The first render sampled true and this one has
    // to sample false.
    seeing.OnPlacedInContainer(closet, true);
    camera.Render();
    EXPECT_EQ(duringRender, (std::vector<bool>{true, false}));
    EXPECT_FALSE(light.Enabled());

    const auto map = camera.TargetTexture();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Width(), 640) << "a desktop takes the desktop factor";
    EXPECT_EQ(map->Depth(), 0);
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_GlobalVisionMap"), map);
}

TEST_F(MapGeneratorTest, TheVisionMapIsScaledByTheResolutionFactorAndTheBlurByTheMobileOne) {
    struct Case {
        float factor;
        int width, height;
    };
    // The scaled size is cut down to whole pixels, not rounded: 640 * 0.33 = 211.2 gives 211, and
    // 360 * 0.33 = 118.8 gives 118, not 119.
    const std::vector<Case> cases = {{1.0f, 640, 360}, {0.5f, 320, 180}, {0.33f, 211, 118}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        auto& vision = Generator<VisionMapGenerator>("Vision Camera");
        vision.DesktopResolutionFactor = c.factor;
        // The generator is already running with a texture of the old factor, so the new factor
        // shows only once the texture is taken again.
        vision.RefreshRT();
        EXPECT_EQ(vision._Camera.Get()->TargetTexture()->Width(), c.width);
        EXPECT_EQ(vision._Camera.Get()->TargetTexture()->Height(), c.height);
        world.Destroy(&vision.GetGameObject());
        Frames(1);
    }
    engine::GameObject& object = Make("Blurred Vision Camera");
    // Inactive until the factor is set, because the blur is scaled when the object comes alive:
    // 1.5 * 0.5 = 0.75. The mobile factor counts for the blur even on the desktop screen used
    // here.
    object.SetActive(false);
    object.AddComponent<engine::Camera>();
    object.AddComponent<engine::BlurPostProcess>().SetIntensity(1.5f);
    object.AddComponent<VisionMapGenerator>().MobileResolutionFactor = 0.5f;
    object.SetActive(true);
    EXPECT_FLOAT_EQ(object.GetComponent<engine::BlurPostProcess>()->Intensity(), 0.75f);
}

TEST_F(MapGeneratorTest, EachMapCameraRendersOnlyWhileItsPictureShows) {
    Player();
    auto& hologram = Generator<HologramMapGenerator>("Hologram Camera");
    auto& vision = Generator<VisionMapGenerator>("Vision Camera");
    HologramManager& manager = Manager();
    // With no hologram started, one frame is enough for the manager to switch the hologram
    // generator off and leave the vision one running.
    Frames(1);
    EXPECT_FALSE(hologram.Enabled());
    EXPECT_TRUE(vision.Enabled());
    // Both generators run while one picture fades into the other. After two seconds only the
    // hologram is left, and the vision camera is off together with its generator.
    manager.StartHologram();
    Frames(1);  // the hologram picture at 0.125
    EXPECT_TRUE(hologram.Enabled());
    EXPECT_TRUE(vision.Enabled());
    character_test::CharacterFixture::Seconds(2);
    EXPECT_TRUE(hologram.Enabled());
    EXPECT_FALSE(vision.Enabled()) << "the normal picture is gone";
    EXPECT_FALSE(vision._Camera.Get()->Enabled());
}

}  // namespace
}  // namespace hologram_test
