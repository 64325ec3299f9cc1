/*
 * Opens the game's window, plugs OpenGL drawing and SDL sound into an engine world, and drives
 * that world in real time. Attach comes before Run, because the world draws through the services
 * added there. Each turn of Run's loop feeds window events to the input system, clears the screen
 * and steps the world, reads the picture back if it is the one wanted, and then presents it. The
 * window's pixel size ties the parts together: it sets the engine's screen size, the input mapping
 * and the size stored with a recording.
 */
#include "apps/stealth/window/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "apps/stealth/window/GlApi.h"
#include "apps/stealth/window/GlRenderer.h"
#include "apps/stealth/window/RecordingFile.h"
#include "apps/stealth/window/SdlAudioDevice.h"
#include "apps/stealth/window/SdlInputBridge.h"
#include "apps/stealth/window/SdlWindow.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/render/RenderService.h"

namespace stealth {

namespace {

using Clock = std::chrono::steady_clock;

// A long stall (a breakpoint, a dragged window) must not become one huge step.
constexpr float kLongestStep = 0.1f;
constexpr float kFixedStep = 1.0f / 30.0f;

// The world's drawing backend when it is the host's OpenGL renderer.
GlRenderer* GlRendererOf(engine::World& world) {
    // Null both when the world has no render service and when its backend is of another type, so
    // callers need a single check.
    auto* render = world.GetService<engine::RenderService>();
    return render != nullptr ? dynamic_cast<GlRenderer*>(render->Backend()) : nullptr;
}

// Draws the interface after every camera of the frame: added right after
// the render service, so its Render hook runs next.
class InterfaceDrawService final : public engine::WorldService {
public:
    explicit InterfaceDrawService(engine::World& world) : world_(world) {}

    void Render() override {
        if (GlRenderer* gl = GlRendererOf(world_)) {
            gl->DrawInterface(engine::Device::ScreenWidth(), engine::Device::ScreenHeight());
        }
    }

private:
    engine::World& world_;
};

// A variable that is set but empty counts as missing.
bool NonEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

bool WindowHost::DisplayAvailable() {
    return NonEmpty("DISPLAY") || NonEmpty("WAYLAND_DISPLAY");
}

std::unique_ptr<WindowHost> WindowHost::Open(const Settings& settings) {
    SdlWindow::Settings windowSettings;
    windowSettings.width = settings.width;
    windowSettings.height = settings.height;
    windowSettings.vsync = settings.vsync;
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(windowSettings);
    if (!window) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it. The host is made only once
    // the window exists, so a host returned from here has a window.
    std::unique_ptr<WindowHost> host(new WindowHost());
    host->window_ = std::move(window);
    host->input_ = std::make_unique<SdlInputBridge>();
    return host;
}

// Defined here because the header only forward-declares SdlWindow and SdlInputBridge, and
// unique_ptr needs the complete types to delete them.
WindowHost::~WindowHost() = default;

// Runs in Attach and at the start of each frame, so a resize reaches the engine before the world
// steps. An unchanged pixel size leaves the device alone.
void WindowHost::UpdateScreen() {
    const int width = window_->PixelWidth();
    const int height = window_->PixelHeight();
    if (width != engine::Device::ScreenWidth() || height != engine::Device::ScreenHeight()) {
        engine::Device::SetScreen(width, height, window_->Dpi());
    }
}

bool WindowHost::Attach(engine::World& world) {
    // Created before the world is touched, so a failure returns with no service added.
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create();
    if (!renderer) {
        return false;
    }
    UpdateScreen();
    world.AddService<engine::RenderService>(std::move(renderer));
    world.AddService<InterfaceDrawService>(world);
    auto& audio = world.AddService<engine::AudioService>(world);
    audio.SetBackend(SdlAudioDevice::Open());
    return true;
}

bool WindowHost::PumpEvents(engine::World& world) {
    auto* input = world.GetService<engine::InputSystem>();
    ScreenMapping screen;
    // The size in window units and the size in pixels can differ on high-density displays, so the
    // bridge is given both.
    SDL_GetWindowSize(window_->Handle(), &screen.windowWidth, &screen.windowHeight);
    screen.pixelWidth = window_->PixelWidth();
    screen.pixelHeight = window_->PixelHeight();
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event) != 0) {
        // Quitting does not stop the loop: the events still queued are drained first.
        if (event.type == SDL_QUIT) {
            open = false;
        } else if (input != nullptr) {
            input_->Handle(event, *input, screen);
        }
    }
    // Applied once after the whole batch, so it sees the input system as the last event left it.
    if (input != nullptr) {
        SdlInputBridge::ApplyCursor(*input);
    }
    return open;
}

void WindowHost::DrawFrame(engine::World& world, float step) {
    UpdateScreen();
    // Cameras that clear only depth, or nothing, draw over black.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window_->PixelWidth(), window_->PixelHeight());
    // glClear leaves the depth buffer untouched while depth writes are masked off, so a mask left
    // by the previous frame's drawing would keep old depths.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    world.Step(step);
    if (GlRenderer* gl = GlRendererOf(world)) {
        gl->EndFrame();
    }
}

bool WindowHost::SaveRecording(engine::InputSystem& input,
                               const std::filesystem::path& file) const {
    // Recording stops before anything can fail, so the input system is no longer recording even
    // when the save does not succeed.
    const engine::InputScript script = input.StopRecording();
    // A changed size only warns: the script is still saved, with the size taken when recording
    // began.
    if (window_->PixelWidth() != recordedWidth_ || window_->PixelHeight() != recordedHeight_) {
        engine::Debug::LogWarningFormat(
            "The window changed its size while recording to '{0}': the recording replays on "
            "the first size, {1} x {2}, and not exactly",
            file.string(), recordedWidth_, recordedHeight_);
    }
    const engine::SerialStatus saved =
        RecordingFile::Save(script, file, {recordedWidth_, recordedHeight_});
    if (!saved.Ok()) {
        engine::Debug::LogErrorFormat("The input was not recorded to '{0}': {1}", file.string(),
                                      saved.Error().Message());
        return false;
    }
    std::printf("stealth: %zu input events recorded to %s\n", script.events.size(), file.c_str());
    return true;
}

int WindowHost::Run(engine::World& world, const RunOptions& options) {
    const bool capture = !options.screenshot.empty();
    auto* input = world.GetService<engine::InputSystem>();
    // Holds only with an input system present, which is why the later uses of input under this
    // flag need no null check.
    const bool record = !options.record.empty() && input != nullptr;
    input_->SetMouseAsFinger(options.mouseAsFinger);
    if (record) {
        input->StartRecording();
        recordedWidth_ = window_->PixelWidth();
        recordedHeight_ = window_->PixelHeight();
    }
    int frame = 0;
    double total = 0;
    double longest = 0;
    bool shot = false;
    bool ok = true;
    Clock::time_point last = Clock::now();
    while (!options.frames || frame < *options.frames) {
        // Checked before a frame begins, so a quit requested during a step takes effect on the
        // next turn, after that frame has been presented.
        if (!PumpEvents(world) || world.QuitRequested() || engine::Application::QuitRequested()) {
            break;
        }
        const Clock::time_point start = Clock::now();
        const float elapsed = std::chrono::duration<float>(start - last).count();
        last = start;
        // A recorded session steps as the headless replay will, 1/30 s per
        // frame, so that its file replays to the same game; it is paced to
        // real time so that it plays as usual.
        const bool fixed = capture || record || frame == 0;
        // The first frame takes the fixed step because there is no earlier frame to measure from.
        // Afterwards a 0.016 s gap passes unchanged, while a 2 s stall becomes 0.1 s.
        DrawFrame(world, fixed ? kFixedStep : std::clamp(elapsed, 0.0f, kLongestStep));
        ++frame;
        // The counter has already been raised, so with 60 frames asked for this matches during the
        // 60th. Without a frame count the comparison is with 0, which never matches, and the run
        // ends in the error below.
        if (capture && frame == options.frames.value_or(0)) {
            shot = true;
            // Read before Present, since the back buffer's contents are not guaranteed after a
            // swap.
            ok = PngFile::Write(options.screenshot, window_->ReadBackBuffer()) && ok;
        }
        window_->Present();
        engine::Debug::EndFrame();
        if (record) {
            // Measured from the frame's start, so a frame that took 10 ms waits about 23 ms more,
            // and one longer than 1/30 s does not wait.
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<float>(kFixedStep)));
        }
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        total += took;
        longest = std::max(longest, took);
    }
    // A run is one stretch of marked frames: the counts it held back are said.
    engine::Debug::FlushRepeats();
    if (record) {
        // The save stands on the left of && so that it runs even if an earlier failure has already
        // cleared ok.
        ok = SaveRecording(*input, options.record) && ok;
    }
    // Reached when a quit ended the loop before the frame to be captured, so the missing picture
    // turns into exit code 1.
    if (capture && !shot) {
        engine::Debug::LogErrorFormat(
            "No screenshot written to '{0}': the run ended after {1} of {2} frames",
            options.screenshot.string(), frame, options.frames.value_or(0));
        ok = false;
    }
    std::printf(
        "stealth: ran %d frames in a window of %d x %d; frame time %.2f ms on average, "
        "%.2f ms at most\n",
        frame, window_->PixelWidth(), window_->PixelHeight(),
        frame > 0 ? total * 1000.0 / frame : 0.0, longest * 1000.0);
    if (capture && shot && ok) {
        std::printf("stealth: screenshot written to %s\n", options.screenshot.c_str());
    }
    return ok ? 0 : 1;
}

}  // namespace stealth
