/*
 * Checks how the render scale becomes a texture size and how a changed setting reaches the camera.
 * The ratio, the screen, the settings and the texture pool are shared static state, so the fixture
 * brings them to known values around each test. Two tests only calculate; the last one steps a
 * world with a camera and watches its target texture being replaced.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/RenderTexturePool.h"
#include "game/framework/app/ResolutionController.h"
#include "game/framework/config/GameSettings.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/ScopedSetting.h"

namespace {

class RenderScale : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Device::SetScreen(1920, 1080, 96);
        GameSettings::ResetForTests();
        engine::RenderTexturePool::Clear();
        world.AddService<engine::RenderService>();
    }
    void TearDown() override {
        // The ratio is static and would carry over into the next test.
        ResolutionController::SetRatio(1.0f);
        GameSettings::ResetForTests();
        engine::Device::ResetForTests();
        engine::Application::ResetForTests();
    }

    platform_test::TempFolder folder;
    // Declared after the folder it points into, since members are built in order and destroyed in
    // reverse: the path is given up before the folder goes.
    const test_support::ScopedPersistentDataPath data_{folder.Path().string()};
    engine::World world;
};

TEST_F(RenderScale, TheTextureIsTheScreenTimesTheRatioTruncated) {
    // The middle case shows the truncation: 1920 * 0.3333 is about 639.9 and gives 639, and 1080 *
    // 0.3333 is about 359.96 and gives 359.
    const std::vector<std::tuple<float, int, int>> cases = {
        {0.5f, 960, 540}, {0.3333f, 639, 359}, {1.0f, 1920, 1080}};
    for (const auto& [ratio, width, height] : cases) {
        ResolutionController::SetRatio(ratio);
        EXPECT_EQ(ResolutionController::RTWidth(), width) << ratio;
        EXPECT_EQ(ResolutionController::RTHeight(), height) << ratio;
    }
    ResolutionController::SetRatio(0.0f);
    EXPECT_EQ(ResolutionController::Ratio(), 1.0f) << "a scale of 0 is refused";
}

TEST_F(RenderScale, TheScalesOfferedFollowTheDensity) {
    // The denser screen is offered the lower scales: 0.7125 by default and 0.25 at least for 400,
    // against 1 and 0.5 for 200.
    engine::Device::SetScreen(1920, 1080, 400);
    EXPECT_FLOAT_EQ(ResolutionController::DefaultValue(), 0.7125f);
    EXPECT_FLOAT_EQ(ResolutionController::MinValue(), 0.25f);
    engine::Device::SetScreen(1920, 1080, 200);
    EXPECT_FLOAT_EQ(ResolutionController::DefaultValue(), 1.0f);
    EXPECT_FLOAT_EQ(ResolutionController::MinValue(), 0.5f);
}

TEST_F(RenderScale, AnAppliedSettingReplacesTheTextureBeforeTheNextFrameIsDrawn) {
    engine::GameObject& object = world.CreateGameObject("Main Camera");
    object.SetTag("MainCamera");
    engine::Camera& camera = object.AddComponent<engine::Camera>();
    ResolutionController& controller = object.AddComponent<ResolutionController>();
    world.Step(1.0f / 30);
    ASSERT_NE(controller.RT(), nullptr);
    EXPECT_EQ(controller.RT()->Width(), 1920);
    EXPECT_EQ(camera.TargetTexture(), controller.RT());
    // Kept to show that the controller takes another texture and does not resize this one.
    const auto first = controller.RT();

    // The setting is changed and applied between two frames, and a single step must then be enough
    // to bring the new width of 1920 * 0.5 = 960 to both controller and camera.
    GameSettings::Settings().Resolution.SetValue(0.5f);
    GameSettings::ApplySettings();
    world.Step(1.0f / 30);
    EXPECT_EQ(controller.RT()->Width(), 960);
    EXPECT_EQ(camera.TargetTexture(), controller.RT());
    EXPECT_NE(controller.RT(), first);
    EXPECT_EQ(engine::RenderTexturePool::InUseCount(), 1u) << "the old texture went back";
}

}  // namespace
