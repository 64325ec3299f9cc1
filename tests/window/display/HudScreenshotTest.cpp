// Checks the game display in the picture the program itself wrote of the
// demo's first level (STEALTH_LEVEL_SCREENSHOT): the health bar stands where
// the level places it, filled in its health colour at the player's full
// health, with its label's letters over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The authored colour "#RRGGBBAA" of the health bar's full health, read
// from the level file; nullopt when the level has no health bar.
std::optional<engine::Color> AuthoredHealthColor(const std::filesystem::path& level) {
    std::ifstream in(level);
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (!scene.is_object()) {
        return std::nullopt;
    }
    for (const auto& object : scene.value("objects", nlohmann::json::array())) {
        for (const auto& component : object.value("components", nlohmann::json::array())) {
            if (component.value("type", "") != "HealthBar") {
                continue;
            }
            const std::string hex =
                component.value("fields", nlohmann::json::object()).value("HealthColor", "");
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

TEST(HudScreenshot, TheHealthBarShowsFullHealthUnderItsLabel) {
    const char* file = std::getenv("STEALTH_LEVEL_SCREENSHOT");
    if (file == nullptr) {
        GTEST_SKIP() << "STEALTH_LEVEL_SCREENSHOT names no picture to check";
    }
    const std::optional<RgbaImage> image = PngFile::Read(file);
    ASSERT_TRUE(image.has_value()) << file;
    const std::filesystem::path content = STEALTH_CONTENT_DIR;
    const std::optional<engine::Color> healthColor =
        AuthoredHealthColor(content / "scenes" / "Level_01.json");
    ASSERT_TRUE(healthColor.has_value()) << "Level_01 has a health bar with its HealthColor";

    // The level headless, on a screen of the picture's size, lays the
    // interface out where the window drew it (the game's components are
    // unknown to this program and skipped).
    engine::Device::SetScreen(image->width, image->height, 96);
    engine::World world;
    engine::InstallStandardServices(world);
    engine::Resources::SetRoot(content / "resources");
    {
        const engine::LogCapture unknownGameTypes;
        auto& scenes = engine::SceneManager::Of(world);
        ASSERT_TRUE(scenes.LoadBuildList(content));
        ASSERT_NE(scenes.LoadScene("Level_01"), nullptr);
        world.Step(1.0f / 30.0f);
    }
    const engine::GameObject* fill = world.Find("Health bar/Bar/Fill");
    ASSERT_NE(fill, nullptr);
    const engine::Rect box = ScreenBox(*fill);
    ASSERT_GT(box.width, 100.0f);
    ASSERT_GT(box.height, 10.0f);

    int filled = 0;
    int pixels = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.YMax()); ++y) {
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.XMax()); ++x) {
            ++pixels;
            filled += Near(At(*image, x, y), *healthColor, 12);
        }
    }
    EXPECT_GE(filled, pixels * 3 / 4) << "the bar is full and in its health colour";
    EXPECT_GT(CountBright(*image, box), 20) << "the label's letters over it";

    // Beside the bar, past its right end, the level shows through: the bar
    // is no wider than its place.
    const engine::Rect beside = engine::Rect::MinMaxRect(
        box.XMax() + 4.0f, box.y, std::min(box.XMax() + 64.0f, static_cast<float>(image->width)),
        box.YMax());
    int besideFilled = 0;
    for (int y = static_cast<int>(beside.y); y < static_cast<int>(beside.YMax()); ++y) {
        for (int x = static_cast<int>(beside.x); x < static_cast<int>(beside.XMax()); ++x) {
            besideFilled += Near(At(*image, x, y), *healthColor, 12);
        }
    }
    EXPECT_LT(besideFilled, 20);
    engine::Device::ResetForTests();
}

}  // namespace
}  // namespace stealth::window_test
