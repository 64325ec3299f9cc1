// Checks the game display in the pictures the program itself wrote of the
// demo's first level: at the start (STEALTH_LEVEL_SCREENSHOT) the health bar
// stands where the level places it, full in its health colour under its
// label; in play (STEALTH_PLAY_SCREENSHOT, the picture of docs/level_01.png)
// the bar shows the player's loss and the alert meter the level's alert.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/stealth/window/PngFile.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/core/math/Color.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StandardServices.h"
#include "tests/window/display/WindowTestSupport.h"

namespace stealth::window_test {
namespace {

// The colour "#RRGGBB.." of field `field` of the first component of type
// `type` in the level file; nullopt when there is none.
std::optional<engine::Color> AuthoredColor(const std::filesystem::path& level,
                                           const std::string& type, const std::string& field) {
    std::ifstream in(level);
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (!scene.is_object()) {
        return std::nullopt;
    }
    for (const auto& object : scene.value("objects", nlohmann::json::array())) {
        for (const auto& component : object.value("components", nlohmann::json::array())) {
            if (component.value("type", "") != type) {
                continue;
            }
            const std::string hex =
                component.value("fields", nlohmann::json::object()).value(field, "");
            if (hex.size() < 7 || hex[0] != '#') {
                return std::nullopt;
            }
            const auto channel = [&hex](int i) {
                return static_cast<float>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)) /
                       255.0f;
            };
            return engine::Color(channel(0), channel(1), channel(2), 1.0f);
        }
    }
    return std::nullopt;
}

bool Near(const Pixel& p, const engine::Color& c, int tolerance) {
    const std::array<int, 3> wanted{static_cast<int>(c.r * 255.0f + 0.5f),
                                    static_cast<int>(c.g * 255.0f + 0.5f),
                                    static_cast<int>(c.b * 255.0f + 0.5f)};
    return std::abs(p.r - wanted[0]) <= tolerance && std::abs(p.g - wanted[1]) <= tolerance &&
           std::abs(p.b - wanted[2]) <= tolerance;
}

// The share (0..1) of the pixels of `box` between its fractions `from` and
// `to` of its width that show one of `colors`.
float ShareShowing(const RgbaImage& image, const engine::Rect& box, float from, float to,
                   std::initializer_list<engine::Color> colors) {
    int showing = 0;
    int pixels = 0;
    const int x0 = static_cast<int>(box.x + from * box.width);
    const int x1 = std::min(static_cast<int>(box.x + to * box.width), image.width);
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.YMax()); ++y) {
        for (int x = x0; x < x1; ++x) {
            ++pixels;
            bool shown = false;
            for (const engine::Color& color : colors) {
                shown = shown || Near(At(image, x, y), color, 12);
            }
            showing += shown ? 1 : 0;
        }
    }
    return pixels > 0 ? static_cast<float>(showing) / static_cast<float>(pixels) : 0.0f;
}

// A picture of Level_01 named by an environment variable, and the level
// loaded headless on a screen of its size, which lays the interface out
// where the window drew it (the game's components are unknown to this
// program and skipped; the interface's own are the level's).
class LevelPicture : public ::testing::Test {
protected:
    void Open(const char* variable) {
        const char* file = std::getenv(variable);
        if (file == nullptr) {
            GTEST_SKIP() << variable << " names no picture to check";
        }
        image = PngFile::Read(file);
        ASSERT_TRUE(image.has_value()) << file;
        engine::Device::SetScreen(image->width, image->height, 96);
        engine::InstallStandardServices(world);
        engine::Resources::SetRoot(content / "resources");
        const engine::LogCapture unknownGameTypes;
        auto& scenes = engine::SceneManager::Of(world);
        ASSERT_TRUE(scenes.LoadBuildList(content));
        ASSERT_NE(scenes.LoadScene("Level_01"), nullptr);
        world.Step(1.0f / 30.0f);
    }
    void TearDown() override { engine::Device::ResetForTests(); }

    // Where the interface object at `path` lies in the picture.
    engine::Rect Box(const std::string& path) {
        const engine::GameObject* object = world.Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object != nullptr ? ScreenBox(*object) : engine::Rect{};
    }
    [[nodiscard]] engine::Color Authored(const std::string& type, const std::string& field) const {
        const std::optional<engine::Color> color =
            AuthoredColor(content / "scenes" / "Level_01.json", type, field);
        EXPECT_TRUE(color.has_value()) << type << "." << field;
        return color.value_or(engine::Color::Black());
    }

    const std::filesystem::path content = STEALTH_CONTENT_DIR;
    std::optional<RgbaImage> image;
    engine::World world;
};

using HudScreenshot = LevelPicture;
using HudInPlay = LevelPicture;

// At the start, at full health: the bar full in its health colour, the
// label's letters over it, and nothing of it past its right end.
TEST_F(HudScreenshot, TheHealthBarShowsFullHealthUnderItsLabel) {
    Open("STEALTH_LEVEL_SCREENSHOT");
    const engine::Color health = Authored("HealthBar", "HealthColor");
    const engine::Rect box = Box("Health bar/Bar/Fill");
    ASSERT_GT(box.width, 100.0f);
    ASSERT_GT(box.height, 10.0f);
    EXPECT_GE(ShareShowing(*image, box, 0.0f, 1.0f, {health}), 0.75f)
        << "the bar is full and in its health colour";
    EXPECT_GT(CountBright(*image, box), 20) << "the label's letters over it";
    const engine::Rect beside{box.XMax() + 4.0f, box.y, 60.0f, box.height};
    EXPECT_LT(ShareShowing(*image, beside, 0.0f, 1.0f, {health}), 0.02f);
}

// In play: the second guard has detected the player and hit it once (10 of
// its 20 points left), so the bar is half full and the alert meter shows.
TEST_F(HudInPlay, TheHealthBarShowsTheHitAndTheAlertMeterTheAlert) {
    Open("STEALTH_PLAY_SCREENSHOT");
    const engine::Color health = Authored("HealthBar", "HealthColor");
    const engine::Color low = Authored("HealthBar", "LowColor");
    const engine::Rect bar = Box("Health bar/Bar/Fill");
    EXPECT_GE(ShareShowing(*image, bar, 0.05f, 0.4f, {health, low}), 0.7f)
        << "the bar's left part still filled";
    EXPECT_LT(ShareShowing(*image, bar, 0.6f, 1.0f, {health, low}), 0.05f)
        << "its right part emptied by the hit";

    const engine::Rect alert = Box("Alert meter/Bar/Fill");
    ASSERT_GT(alert.width, 100.0f);
    EXPECT_GE(
        ShareShowing(*image, alert, 0.0f, 0.15f,
                     {Authored("AlertMeter", "NormalColor"), Authored("AlertMeter", "AlertColor")}),
        0.7f)
        << "the alert meter is shown and filled from its left";
}

}  // namespace
}  // namespace stealth::window_test
