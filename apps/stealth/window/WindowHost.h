#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace engine {
class InputSystem;
class World;
}  // namespace engine

namespace stealth {

class SdlInputBridge;
class SdlWindow;

// The windowed game host: the window and its OpenGL context, the drawing
// of the render model and the interface (GlRenderer), sound
// (SdlAudioDevice), live input (SdlInputBridge) and the frame loop in real
// time.
//
//   auto host = WindowHost::Open({});   // before the world: it outlives it
//   engine::World world;
//   host->Attach(world);
//   ... load scenes ...
//   return host->Run(world, {});
class WindowHost {
public:
    struct Settings {
        int width = 1280;
        int height = 720;
        bool vsync = true;
    };
    struct RunOptions {
        // Frames to run, then stop; none: until the window closes or the
        // game quits.
        std::optional<int> frames;
        // When set, every frame lasts 1/30 s (as headless, so a picture
        // repeats for a seed) and the last frame is written here as a PNG.
        std::filesystem::path screenshot;
        // When set, the session's input is recorded and written here at the
        // end, as an input file the headless host replays (--input); every
        // frame then lasts 1/30 s of game time, paced to real time, so that
        // the replay steps exactly as the session did.
        std::filesystem::path record;
        // The left mouse button acts as a finger on the touch screen.
        bool mouseAsFinger = false;
    };

    // Whether a display is there to open a window on (an X or Wayland
    // display named by the environment).
    [[nodiscard]] static bool DisplayAvailable();
    // Null after an error saying what failed.
    [[nodiscard]] static std::unique_ptr<WindowHost> Open(const Settings& settings);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Gives `world` its drawing and sound services and the screen's size;
    // false after an error when the renderer cannot start. Once per world,
    // before its first frame.
    [[nodiscard]] bool Attach(engine::World& world);
    // Runs frames of `world` and prints a summary line with the frame time
    // (wall time from a frame's start to its presentation); the process exit
    // code: 0, or 1 when the screenshot or the recording was not written.
    [[nodiscard]] int Run(engine::World& world, const RunOptions& options);

private:
    WindowHost() = default;
    // Handles the window's events, queueing input on `world`'s input
    // system; false when the player closed the window.
    bool PumpEvents(engine::World& world);
    void UpdateScreen();
    // Clears the screen, runs one frame of `step` seconds and tidies the
    // renderer's caches.
    void DrawFrame(engine::World& world, float step);
    // Writes the session's input with the screen size it was recorded at
    // (the window's pixels when recording began).
    bool SaveRecording(engine::InputSystem& input, const std::filesystem::path& file) const;

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlInputBridge> input_;
    int recordedWidth_ = 0;  // the window's pixels when recording began
    int recordedHeight_ = 0;
};

}  // namespace stealth
