// Checks the picture the program itself wrote of the demo's first level
// (the test run makes it with --scene Level_01 and names it in
// STEALTH_LEVEL_SCREENSHOT), seen by the level's follow camera resting over
// the player: the player's and the guard's templates drawn in
// their own colours where they stand, and the floor around them. A template
// that lost its body, or took the other's colour, shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "apps/stealth/window/PngFile.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StandardServices.h"
#include "tests/window/display/WindowTestSupport.h"

namespace stealth::window_test {
namespace {

using engine::Color;
using engine::Vector3;

// The shares of red, green and blue in a colour: lighting scales the three
// channels of a lit surface about alike, so its shares stay near its
// material's whatever the light.
std::array<float, 3> Shares(float r, float g, float b) {
    const float sum = std::max(r + g + b, 1e-6f);
    return {r / sum, g / sum, b / sum};
}

// Whether `p` shows a surface of `albedo`: lit enough to tell (the sum of
// its channels above 60 of 765) and with shares within `tolerance` of it.
bool Shows(const Pixel& p, const Color& albedo, float tolerance) {
    if (p.r + p.g + p.b <= 60) {
        return false;
    }
    const auto seen =
        Shares(static_cast<float>(p.r), static_cast<float>(p.g), static_cast<float>(p.b));
    const auto wanted = Shares(albedo.r, albedo.g, albedo.b);
    for (int i = 0; i < 3; ++i) {
        if (std::abs(seen[i] - wanted[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

struct ScreenBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;  // exclusive
    int y1 = 0;
};

// Where a standing character of 1.8 m at `feet` lies on the screen: the box
// around the projected corners of its 0.8 m wide column, clipped to the image.
ScreenBox CharacterBox(const engine::Camera& camera, const Vector3& feet, const RgbaImage& image) {
    float x0 = 1e9f;
    float y0 = 1e9f;
    float x1 = -1e9f;
    float y1 = -1e9f;
    for (const float dx : {-0.4f, 0.4f}) {
        for (const float dy : {0.0f, 1.8f}) {
            for (const float dz : {-0.4f, 0.4f}) {
                const Vector3 s = camera.WorldToScreenPoint(feet + Vector3(dx, dy, dz));
                x0 = std::min(x0, s.x);
                y0 = std::min(y0, s.y);
                x1 = std::max(x1, s.x);
                y1 = std::max(y1, s.y);
            }
        }
    }
    return {std::clamp(static_cast<int>(x0), 0, image.width),
            std::clamp(static_cast<int>(y0), 0, image.height),
            std::clamp(static_cast<int>(x1) + 1, 0, image.width),
            std::clamp(static_cast<int>(y1) + 1, 0, image.height)};
}

int Count(const RgbaImage& image, const ScreenBox& box, const Color& albedo, float tolerance) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            n += Shows(At(image, x, y), albedo, tolerance);
        }
    }
    return n;
}

// The lit pixels in `box` that show none of `albedos`.
int CountNone(const RgbaImage& image, const ScreenBox& box, std::initializer_list<Color> albedos,
              float tolerance) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const Pixel& p = At(image, x, y);
            bool known = p.r + p.g + p.b <= 60;
            for (const Color& albedo : albedos) {
                known = known || Shows(p, albedo, tolerance);
            }
            n += known ? 0 : 1;
        }
    }
    return n;
}

// The level's follow-camera arm as authored on its main camera (null when
// the level has none).
nlohmann::json AuthoredArm(const std::filesystem::path& level) {
    std::ifstream in(level);
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (!scene.is_object()) {
        return nullptr;
    }
    for (const auto& object : scene.value("objects", nlohmann::json::array())) {
        for (const auto& component : object.value("components", nlohmann::json::array())) {
            if (component.value("type", "") == "CameraArm") {
                return component.value("fields", nlohmann::json::object());
            }
        }
    }
    return nullptr;
}

// Where the follow camera rests over a still target at `target`: its arm's
// height (x 0.8) above it and its length (x 0.7) back along the arm's yaw,
// looking at the target's foot point on the floor.
void PlaceAsTheArmRests(engine::Camera& camera, const nlohmann::json& arm, const Vector3& target) {
    const float distance = arm.value("_Distance", 1.5f) * 0.7f;
    const float height = arm.value("_Height", 4.25f) * 0.8f;
    const Vector3 back =
        engine::Quaternion::AngleAxis(arm.value("RotationOffset", 225.0f), Vector3::Up()) *
        Vector3::Forward();
    const Vector3 position = target + Vector3::Up() * height - back * distance;
    const Vector3 look = Vector3(target.x, 0, target.z) - position;
    camera.GetTransform().SetPositionAndRotation(
        position, engine::Quaternion::LookRotation(look.Normalized()));
}

Color MaterialColor(const char* path) {
    const auto material = engine::Resources::Load<engine::Material>(path);
    EXPECT_NE(material, nullptr) << path;
    return material ? material->MainColor() : Color::Black();
}

TEST(LevelScreenshot, TheFirstLevelShowsItsPlayerItsGuardAndItsFloor) {
    const char* file = std::getenv("STEALTH_LEVEL_SCREENSHOT");
    if (file == nullptr) {
        GTEST_SKIP() << "STEALTH_LEVEL_SCREENSHOT names no picture to check";
    }
    const std::optional<RgbaImage> image = PngFile::Read(file);
    ASSERT_TRUE(image.has_value()) << file;

    // The same level headless, on a screen of the picture's size, says where
    // the characters stand. This program has the engine alone: the game's
    // components are unknown to it and skipped, with warnings kept out of
    // the output; the transforms and cameras are the level's own.
    engine::Device::SetScreen(image->width, image->height, 96);
    engine::World world;
    engine::InstallStandardServices(world);
    const std::filesystem::path content = STEALTH_CONTENT_DIR;
    engine::Resources::SetRoot(content / "resources");
    {
        const engine::LogCapture unknownGameTypes;
        auto& scenes = engine::SceneManager::Of(world);
        ASSERT_TRUE(scenes.LoadBuildList(content));
        ASSERT_NE(scenes.LoadScene("Level_01"), nullptr);
        world.Step(1.0f / 30.0f);
    }
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const engine::GameObject* player = world.Find("Player");
    const engine::GameObject* guard = world.Find("Guard");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(guard, nullptr);
    // The level's camera follows the player: by the picture's frame it rests
    // on its arm over the player, who has not moved.
    const nlohmann::json arm = AuthoredArm(content / "scenes" / "Level_01.json");
    ASSERT_TRUE(arm.is_object()) << "Level_01's main camera has a follow-camera arm";
    PlaceAsTheArmRests(*camera, arm, player->GetTransform().Position());

    const Color playerColor = MaterialColor("Materials/Player");
    const Color guardColor = MaterialColor("Materials/Guard");
    const Color floorColor = MaterialColor("Materials/Floor");
    constexpr float kTolerance = 0.06f;
    const ScreenBox atPlayer = CharacterBox(*camera, player->GetTransform().Position(), *image);
    const ScreenBox atGuard = CharacterBox(*camera, guard->GetTransform().Position(), *image);

    // Each character's colour where it stands, and not where the other does.
    // The player's spawn is dark, so the see-through view's dark highlight
    // draws the player in its class colour over its body: at the player the
    // picture shows something lit that is neither floor, wall, nor guard.
    const Color wallColor = MaterialColor("Materials/Wall");
    const int atPlayerShown =
        CountNone(*image, atPlayer, {floorColor, wallColor, guardColor}, kTolerance);
    EXPECT_GE(atPlayerShown, 150) << "the player's body";
    // The highlight tints the floor around the player too, but less: beside
    // the player, a box as wide, far fewer such pixels.
    const int width = atPlayer.x1 - atPlayer.x0;
    const ScreenBox beside{atPlayer.x1 + width / 2, atPlayer.y0,
                           std::min(atPlayer.x1 + width / 2 + width, image->width), atPlayer.y1};
    EXPECT_LT(CountNone(*image, beside, {floorColor, wallColor, guardColor}, kTolerance),
              atPlayerShown / 3)
        << "the floor beside the player";
    EXPECT_GE(Count(*image, atGuard, guardColor, kTolerance), 150) << "the guard's body";
    EXPECT_LE(Count(*image, atPlayer, guardColor, kTolerance), 5) << "guard colour at the player";
    EXPECT_LE(Count(*image, atGuard, playerColor, kTolerance), 5) << "player colour at the guard";

    // The floor fills much of the view, the characters' colours little of it.
    const ScreenBox all{0, 0, image->width, image->height};
    const int pixels = image->width * image->height;
    EXPECT_GE(Count(*image, all, floorColor, kTolerance), pixels / 5) << "the floor";
    EXPECT_LE(Count(*image, all, playerColor, kTolerance), pixels / 50);
    EXPECT_LE(Count(*image, all, guardColor, kTolerance), pixels / 50);
    engine::Device::ResetForTests();
}

}  // namespace
}  // namespace stealth::window_test
