/*
 * Brings up SDL video, a resizable window and its OpenGL context in one factory call, then answers
 * size and density queries, swaps buffers and reads frames back. Open fills the object in step by
 * step, and the destructor undoes just the steps whose members were set, so a failed Open cleans
 * up through the same path as a normal close. The drawing-related methods act on the context that
 * Open left current.
 */
#include "apps/stealth/window/SdlWindow.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/stealth/window/GlApi.h"
#include "engine/core/Debug.h"

namespace stealth {

namespace {

// Reads the two leading numbers of the version text. A null string, or one that starts with words
// such as "OpenGL ES 3.2", yields no numbers and counts as too old. "4.1" passes on its major
// number alone, while "3.2" fails.
bool AtLeast33(const char* version) {
    int major = 0;
    int minor = 0;
    // "3.3 (Core Profile) Mesa 22.3.6": the numbers come first.
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) {
        return false;
    }
    return major > 3 || (major == 3 && minor >= 3);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const Settings& settings) {
    // Held by the unique_ptr from the start, so each early return below destroys the half-built
    // object and releases what it had acquired.
    std::unique_ptr<SdlWindow> self(new SdlWindow());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::Debug::LogErrorFormat("No window: the video system does not start ({0})",
                                      SDL_GetError());
        return nullptr;
    }
    // Set only after the subsystem started, because the destructor pairs it with
    // SDL_QuitSubSystem.
    self->videoStarted_ = true;
    // Without a display SDL falls back to drawing off screen, where nobody
    // would see the game; that counts as no display unless asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // An empty SDL_VIDEODRIVER is treated like an unset one, so it does not count as asking for an
    // off-screen driver.
    if (driver != nullptr && (chosen == nullptr || *chosen == '\0') &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        engine::Debug::LogErrorFormat(
            "No window: there is no display to show it on (SDL fell back to '{0}')", driver);
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both calls.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    self->window_ = SDL_CreateWindow(
        settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
        settings.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (self->window_ == nullptr) {
        engine::Debug::LogErrorFormat("No window of {0} x {1}: {2}", settings.width,
                                      settings.height, SDL_GetError());
        return nullptr;
    }
    self->context_ = SDL_GL_CreateContext(self->window_);
    if (self->context_ == nullptr) {
        engine::Debug::LogErrorFormat("No OpenGL 3.3 core context for the window: {0}",
                                      SDL_GetError());
        return nullptr;
    }
    // glGetString needs a current context; SDL_GL_CreateContext has just made this one current.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!AtLeast33(version)) {
        engine::Debug::LogErrorFormat("The OpenGL context is version '{0}'; 3.3 is needed",
                                      version != nullptr ? version : "unknown");
        return nullptr;
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    return self;
}

// Releases in reverse order of creation: the context before its window, and the video subsystem
// last.
SdlWindow::~SdlWindow() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

int SdlWindow::PixelWidth() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindow::PixelHeight() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

float SdlWindow::Dpi() const {
    float diagonal = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // The density query needs a valid display index, so a failed lookup ends here as well and
    // gives 0.
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) {
        return 0.0f;
    }
    return diagonal;
}

void SdlWindow::Present() {
    SDL_GL_SwapWindow(window_);
}

// Row 0 of the result is the bottom of the window, as glReadPixels delivers it; no flip happens
// here. The read framebuffer binding and pack alignment stay changed afterwards.
RgbaImage SdlWindow::ReadBackBuffer() const {
    RgbaImage image;
    image.width = PixelWidth();
    image.height = PixelHeight();
    image.pixels.resize(static_cast<std::size_t>(image.width) *
                        static_cast<std::size_t>(image.height) * 4u);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows must be packed tightly to fit the buffer sized above. With an alignment of 8 left by
    // other code, a row of 3 pixels (12 bytes) would be padded to 16 and the read would run past
    // the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // The window's alpha channel is whatever the blending left there.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 255;
    }
    return image;
}

}  // namespace stealth
