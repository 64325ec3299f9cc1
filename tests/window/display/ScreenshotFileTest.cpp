// Checks the picture the program itself wrote with --screenshot (the test
// run makes it first and names it in STEALTH_SCREENSHOT): the yard's red
// box where its camera sees it, and its interface text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "apps/stealth/window/PngFile.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StandardServices.h"
#include "tests/window/display/WindowTestSupport.h"

namespace stealth::window_test {
namespace {

TEST(ScreenshotFile, TheProgramsPictureShowsTheYard) {
    const char* file = std::getenv("STEALTH_SCREENSHOT");
    if (file == nullptr) {
        GTEST_SKIP() << "STEALTH_SCREENSHOT names no picture to check";
    }
    const std::optional<RgbaImage> image = PngFile::Read(file);
    ASSERT_TRUE(image.has_value()) << file;

    // The same scene headless, on a screen of the picture's size, says
    // where things must be.
    engine::Device::SetScreen(image->width, image->height, 96);
    engine::World world;
    engine::InstallStandardServices(world);
    const std::filesystem::path content = std::filesystem::path(STEALTH_TEST_DATA_DIR) / "window";
    engine::Resources::SetRoot(content / "resources");
    auto& scenes = engine::SceneManager::Of(world);
    ASSERT_TRUE(scenes.LoadBuildList(content));
    ASSERT_NE(scenes.LoadScene("Yard"), nullptr);
    world.Step(1.0f / 30.0f);

    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 top = camera->WorldToScreenPoint(
        world.Find("Player")->GetTransform().Position() + engine::Vector3(0, 0.5f, 0));
    const Pixel red = At(*image, static_cast<int>(top.x), static_cast<int>(top.y));
    EXPECT_TRUE(Reddish(red)) << red.r << " " << red.g << " " << red.b;

    const engine::GameObject* title = world.Find("HUD/Mission Panel/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(CountBright(*image, ScreenBox(*title)), 50) << "the title's letters";
    engine::Device::ResetForTests();
}

}  // namespace
}  // namespace stealth::window_test
