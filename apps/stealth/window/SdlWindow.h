#pragma once

#include <memory>
#include <string>

#include "apps/stealth/window/PngFile.h"

struct SDL_Window;

namespace stealth {

// The game's window with its OpenGL 3.3 core context, current on the
// thread that opened it from Open to destruction. Owns SDL's video
// subsystem for its lifetime.
class SdlWindow {
public:
    struct Settings {
        int width = 1280;  // initial size in screen coordinates
        int height = 720;
        std::string title = "Stealth";
        bool vsync = true;  // wait for the display on Present
    };

    // Null after an error naming what failed (no display, no video driver,
    // no 3.3 core context) with SDL's reason. SDL's off-screen and dummy
    // drivers count as no display unless SDL_VIDEODRIVER names them.
    [[nodiscard]] static std::unique_ptr<SdlWindow> Open(const Settings& settings);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The drawable size in pixels (larger than the window's on a dense screen).
    [[nodiscard]] int PixelWidth() const;
    [[nodiscard]] int PixelHeight() const;
    // The display's dots per inch; 0 when it does not say.
    [[nodiscard]] float Dpi() const;
    // Shows the frame drawn into the back buffer.
    void Present();
    // The back buffer as drawn so far, opaque (read before Present).
    [[nodiscard]] RgbaImage ReadBackBuffer() const;
    [[nodiscard]] SDL_Window* Handle() const { return window_; }

private:
    SdlWindow() = default;

    // SDL's window and context are C handles; this class is their owner.
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
};

}  // namespace stealth
