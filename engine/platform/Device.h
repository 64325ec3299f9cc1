#pragma once

// The machine the game runs on and its screen. All static; safe to call from any thread.
// The host sets the screen once it knows it (the windowed host from its window, the headless
// host leaves the defaults).

#include <string>
#include <string_view>

namespace engine {

class Device {
public:
    Device() = delete;

    /// The machine's model name from the firmware (DMI product name), or the processor
    /// architecture ("x86_64") when the firmware says nothing. Settable by the host.
    [[nodiscard]] static std::string Model();
    static void SetModel(std::string_view model);
    /// The kernel's name and release from uname ("Linux 6.1.0-18-amd64"). Settable.
    [[nodiscard]] static std::string OperatingSystem();
    static void SetOperatingSystem(std::string_view system);

    /// Screen size in pixels; 1280 x 720 unless set.
    [[nodiscard]] static int ScreenWidth();
    [[nodiscard]] static int ScreenHeight();
    /// Dots per inch; 96 unless set. 0 is a real answer: the density is unknown.
    [[nodiscard]] static float Dpi();
    /// Sets the screen. Width and height must be at least 1 and the density finite and not
    /// negative; a bad value is a warning and that value is left as it was.
    static void SetScreen(int width, int height, float dpi);

    /// Every value back to its default (the detected model and system, 1280 x 720, 96 dpi).
    static void ResetForTests();
};

}  // namespace engine
