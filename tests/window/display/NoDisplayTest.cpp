#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "apps/stealth/window/SdlWindow.h"
#include "engine/core/LogCapture.h"

namespace stealth::window_test {
namespace {

// SDL draws off screen when it finds no display; the host must not take
// that for a window nobody can see.
TEST(NoDisplay, NoWindowOpensAndTheErrorSaysWhy) {
    const char* display = std::getenv("DISPLAY");
    const std::string kept = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    engine::LogCapture log;
    const std::unique_ptr<SdlWindow> window = SdlWindow::Open({});
    if (!kept.empty()) {
        setenv("DISPLAY", kept.c_str(), 1);
    }
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No window"));
}

}  // namespace
}  // namespace stealth::window_test
