// Checks the pictures the program itself wrote of the demo's first level:
// one of the normal view, one taken while the key Q has been held for over a
// second (STEALTH_LEVEL_SCREENSHOT and STEALTH_HOLOGRAM_SCREENSHOT). In the
// see-through view the player, the guard and the locker show in their
// hologram class colours of the colour configuration, where the normal view
// shows other colours, and the floor is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/stealth/window/PngFile.h"
#include "engine/core/math/Color.h"
#include "tests/window/display/WindowTestSupport.h"

namespace stealth::window_test {
namespace {

using engine::Color;

// Whether `p` has the shares of red, green and blue of `color` (within
// `tolerance`) and is bright enough to tell.
bool Shows(const Pixel& p, const Color& color, float tolerance) {
    const float sum = static_cast<float>(p.r + p.g + p.b);
    if (sum <= 60.0f) {
        return false;
    }
    const float wantedSum = std::max(color.r + color.g + color.b, 1e-6f);
    const std::array<float, 3> seen{p.r / sum, p.g / sum, p.b / sum};
    const std::array<float, 3> wanted{color.r / wantedSum, color.g / wantedSum,
                                      color.b / wantedSum};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(seen[i] - wanted[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

int Count(const RgbaImage& image, const Color& color) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            n += Shows(At(image, x, y), color, 0.05f);
        }
    }
    return n;
}

// Pixels that show `color` in `picture` but not in `other` (same size).
int CountOnlyIn(const RgbaImage& picture, const RgbaImage& other, const Color& color) {
    int n = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            n += Shows(At(picture, x, y), color, 0.05f) && !Shows(At(other, x, y), color, 0.05f);
        }
    }
    return n;
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

Color ColorOf(const nlohmann::json& rgba) {
    return {rgba.at(0).get<float>(), rgba.at(1).get<float>(), rgba.at(2).get<float>(),
            rgba.at(3).get<float>()};
}

// A named colour of the colour configuration (black when missing).
Color Configured(const std::string& name) {
    const std::filesystem::path resources =
        std::filesystem::path(STEALTH_CONTENT_DIR) / "resources";
    const nlohmann::json config = ReadJson(resources / "ConfigOstrel.DB.ColorManagerConfig.json");
    if (config.is_object()) {
        for (const auto& entry : config["fields"]["refColorList"]) {
            if (entry.value("stringID", "") == name) {
                return ColorOf(entry["color"]);
            }
        }
    }
    ADD_FAILURE() << "no colour " << name;
    return Color::Black();
}

Color FloorColor() {
    const nlohmann::json floor = ReadJson(std::filesystem::path(STEALTH_CONTENT_DIR) / "resources" /
                                          "Materials" / "Floor.material");
    EXPECT_TRUE(floor.is_object());
    return floor.is_object() ? ColorOf(floor["colors"]["_Color"]) : Color::Black();
}

std::optional<RgbaImage> Picture(const char* variable) {
    const char* file = std::getenv(variable);
    if (file == nullptr) {
        return std::nullopt;
    }
    std::optional<RgbaImage> image = PngFile::Read(file);
    EXPECT_TRUE(image.has_value()) << file;
    return image;
}

TEST(HologramScreenshot, TheSeeThroughViewShowsTheClassColoursAndHidesTheFloor) {
    const std::optional<RgbaImage> normal = Picture("STEALTH_LEVEL_SCREENSHOT");
    const std::optional<RgbaImage> hologram = Picture("STEALTH_HOLOGRAM_SCREENSHOT");
    if (!normal || !hologram) {
        GTEST_SKIP() << "STEALTH_LEVEL_SCREENSHOT and STEALTH_HOLOGRAM_SCREENSHOT name no pictures";
    }
    struct Case {
        const char* colour;
        const char* what;
    };
    const std::vector<Case> cases = {
        {"Hologram Character Hero", "the player"},
        {"Hologram Character Enemy", "the guard"},
        {"Hologram Interactive Object", "the locker and the door"},
        {"Hologram Terminal", "the terminal"},
    };
    ASSERT_EQ(normal->width, hologram->width);
    ASSERT_EQ(normal->height, hologram->height);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Color color = Configured(c.colour);
        EXPECT_GE(CountOnlyIn(*hologram, *normal, color), 150)
            << "in its class colour in the see-through view, where the normal view has another";
    }
    // The interface's grey buttons share the floor's hue and stay in both.
    const int pixels = hologram->width * hologram->height;
    const int floor = Count(*normal, FloorColor());
    EXPECT_GE(floor, pixels / 5) << "the normal view shows the floor";
    EXPECT_LE(Count(*hologram, FloorColor()) * 4, floor) << "the see-through view hides it";
}

}  // namespace
}  // namespace stealth::window_test
