#pragma once

// The windowed host's drawing tests: a real window under a (virtual) X
// display, a world with the host's services, and pixel reads of the frame
// it drew. Without a display the tests are skipped, unless the run asks for
// one (STEALTH_REQUIRE_DISPLAY, set when they run under xvfb-run), which
// makes a missing display a failure.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include <unistd.h>

#include "apps/stealth/window/PngFile.h"
#include "apps/stealth/window/WindowHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/math/Rect.h"
#include "engine/services/StandardServices.h"
#include "engine/ui/RectTransform.h"

namespace stealth::window_test {

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
};

inline Pixel At(const RgbaImage& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(x)) *
                          4u;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

inline bool Reddish(const Pixel& p) {
    return p.r > 120 && p.r > 2 * p.g && p.r > 2 * p.b;
}

// The pixels of `image` inside `box` that are nearly white.
inline int CountBright(const RgbaImage& image, const engine::Rect& box) {
    int bright = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.YMax()); ++y) {
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.XMax()); ++x) {
            const Pixel p = At(image, x, y);
            bright += p.r > 200 && p.g > 200 && p.b > 200;
        }
    }
    return bright;
}

// Where an interface object lies on the screen, in pixels.
inline engine::Rect ScreenBox(const engine::GameObject& object) {
    const auto corners = object.GetComponent<engine::RectTransform>()->GetWorldCorners();
    return engine::Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WindowHost::DisplayAvailable()) {
            if (std::getenv("STEALTH_REQUIRE_DISPLAY") != nullptr) {
                FAIL() << "no display, though the test run asked for one";
            }
            GTEST_SKIP() << "no display to open a window on";
        }
        host = WindowHost::Open({.width = 640, .height = 360, .vsync = false});
        ASSERT_NE(host, nullptr) << "the window or its OpenGL 3.3 context did not open";
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(host->Attach(*world));
        engine::InstallStandardServices(*world);
        shot = std::filesystem::temp_directory_path() /
               ("stealth-window-test-" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override {
        world.reset();  // before the window: its GL objects need the context
        host.reset();
        std::filesystem::remove(shot);
    }

    // Runs `frames` frames and gives the last one's picture.
    RgbaImage Draw(int frames = 2) {
        WindowHost::RunOptions options;
        options.frames = frames;
        options.screenshot = shot;
        EXPECT_EQ(host->Run(*world, options), 0);
        std::optional<RgbaImage> image = PngFile::Read(shot);
        EXPECT_TRUE(image.has_value());
        return image.value_or(RgbaImage{});
    }

    std::unique_ptr<WindowHost> host;
    std::unique_ptr<engine::World> world;
    std::filesystem::path shot;
};

}  // namespace stealth::window_test
