// The game's program. It loads the build list from the content folder,
// starts the application and opens the boot scene (or the one asked for).
// In a window (the default when a display exists) it runs in real time until
// closed; headless it runs a number of frames of 1/30 s as fast as it can, so
// a run repeats exactly for a seed and an input file, and afterwards tells in
// plain words what happened.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "apps/stealth/CommandLine.h"
#include "apps/stealth/FlowDriver.h"
#include "apps/stealth/FlowReport.h"
#include "apps/stealth/RandomInput.h"
#include "apps/stealth/ResidentMemory.h"
#include "apps/stealth/RunDigest.h"
#include "apps/stealth/window/RecordingFile.h"
#include "apps/stealth/window/WindowHost.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/core/math/Random.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/Localization.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StandardServices.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/controls/TouchControlsSwitch.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/progress/Statistics.h"

namespace {

using stealth::CommandLine;

constexpr float kHeadlessStep = 1.0f / 30.0f;

std::filesystem::path ContentFolder(const CommandLine& options) {
    if (!options.content.empty()) {
        return options.content;
    }
    if (const char* env = std::getenv("STEALTH_CONTENT_DIR"); env && *env) {
        return env;
    }
    return STEALTH_CONTENT_DIR;
}

// The run-wide settings, before any world exists: folders, log, random seed.
void SetUp(const CommandLine& options, const std::filesystem::path& content) {
    if (!options.data.empty()) {
        engine::Application::SetPersistentDataPath(options.data);
    }
    engine::Debug::SetConsoleLevel(options.logLevel);
    engine::Random::Shared().InitState(options.seed);
    engine::Resources::SetRoot(content / "resources");
    engine::Localization::SetFolder(content);  // reads its "localization" folder
    TouchControlsSwitch::SetRequested(options.touchControls);
}

// The window when one is wanted and can be had; 0, or the exit code.
int OpenWindow(const CommandLine& options, std::unique_ptr<stealth::WindowHost>& window) {
    const bool wanted = !options.headless &&
                        (!options.screenshot.empty() || stealth::WindowHost::DisplayAvailable());
    if (!wanted) {
        if (!options.screenshot.empty() || !options.record.empty()) {
            std::fprintf(stderr, "stealth: --screenshot and --record need a window\n");
            return 2;
        }
        return 0;
    }
    if (options.randomInput || options.memoryEvery > 0) {
        std::fprintf(stderr, "stealth: --random-input and --memory-every run headless only\n");
        return 2;
    }
    window = stealth::WindowHost::Open({.width = options.windowWidth,
                                        .height = options.windowHeight,
                                        .vsync = !options.framesGiven});
    if (!window) {
        std::fprintf(stderr, "stealth: no window could be opened; --headless runs without\n");
        return 1;
    }
    return 0;
}

// Queues the recorded input of `file` for replay; false after an error.
// Headless, the screen takes the size the file was recorded on, if it says.
bool StartReplay(engine::World& world, const std::string& file, bool headless) {
    auto script = engine::InputScript::Load(file);
    if (!script.Ok()) {
        std::fprintf(stderr, "stealth: cannot replay input: %s\n",
                     script.Error().Message().c_str());
        return false;
    }
    std::printf("stealth: replaying %zu input events from %s\n", script.Value().events.size(),
                file.c_str());
    engine::InputSystem::Of(world).Replay(std::move(script).Value());
    if (const auto screen = stealth::RecordingFile::ReadScreen(file); screen && headless) {
        engine::Device::SetScreen(screen->width, screen->height, engine::Device::Dpi());
        std::printf("stealth: replaying on the recorded screen of %d x %d pixels\n", screen->width,
                    screen->height);
    }
    return true;
}

// Reads the build list, starts the application and opens its first scene;
// false after an error.
bool StartGame(engine::World& world, const CommandLine& options,
               const std::filesystem::path& content) {
    engine::SceneManager& scenes = engine::SceneManager::Of(world);
    if (!scenes.LoadBuildList(content) || scenes.BuildList().empty()) {
        std::fprintf(stderr, "stealth: no scenes to run in %s\n", (content / "build.json").c_str());
        return false;
    }
    const std::string firstScene =
        options.scene.empty() ? scenes.BuildList().front() : options.scene;
    ApplicationManager::Init(firstScene);
    if (scenes.LoadScene(firstScene) == nullptr) {
        std::fprintf(stderr, "stealth: the first scene %s could not be loaded\n",
                     firstScene.c_str());
        return false;
    }
    Statistics::Init();
    return true;
}

// Where the local player stands at the end of a run, for tests that replay
// input: "stealth: local player at X Y Z" in metres, or that there is none.
void PrintLocalPlayer() {
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    if (player == nullptr) {
        std::printf("stealth: no local player\n");
        return;
    }
    // A coordinate that rounds to zero prints as 0.000, never -0.000, so that
    // equal places print alike.
    engine::Vector3 at = player->GetTransform().Position();
    for (float* axis : {&at.x, &at.y, &at.z}) {
        if (std::fabs(*axis) < 0.0005F) {
            *axis = 0.0F;
        }
    }
    std::printf("stealth: local player at %.3f %.3f %.3f\n", static_cast<double>(at.x),
                static_cast<double>(at.y), static_cast<double>(at.z));
}

// The digest of the world's end state ("stealth: digest HEX"), and its text
// to the file asked for; false when that file could not be written.
bool PrintDigest(engine::World& world, const CommandLine& options) {
    const std::string text = stealth::RunDigest::CanonicalText(world);
    std::printf("%s\n", stealth::RunDigest::Line(stealth::RunDigest::Hash(text)).c_str());
    if (options.digestText.empty()) {
        return true;
    }
    std::ofstream out(options.digestText, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "stealth: the digest text could not be written to %s\n",
                     options.digestText.c_str());
        return false;
    }
    return true;
}

int RunWindowed(stealth::WindowHost& window, engine::World& world, const CommandLine& options) {
    stealth::WindowHost::RunOptions run;
    if (options.framesGiven || !options.screenshot.empty()) {
        run.frames = options.frames;
    }
    run.screenshot = options.screenshot;
    run.record = options.record;
    run.mouseAsFinger = options.mouseTouch;
    int code = window.Run(world, run);
    PrintLocalPlayer();
    if (!PrintDigest(world, options) && code == 0) {
        code = 1;
    }
    world.SendApplicationQuit();
    return code;
}

void PrintMemory(std::int64_t frame) {
    const stealth::ResidentMemory memory = stealth::ResidentMemory::Read();
    std::printf("stealth: memory at frame %lld: resident %lld KiB, peak %lld KiB\n",
                static_cast<long long>(frame), static_cast<long long>(memory.currentKiB),
                static_cast<long long>(memory.peakKiB));
    std::fflush(stdout);
}

int RunHeadless(engine::World& world, const CommandLine& options,
                const stealth::FlowReport& report) {
    stealth::FlowDriver driver(options.flow);
    std::optional<stealth::RandomInput> random;
    if (options.randomInput) {
        random.emplace(*options.randomInput);
    }
    const auto memoryEvery =
        static_cast<std::int64_t>(std::lround(options.memoryEvery / kHeadlessStep));
    for (int i = 0;
         i < options.frames && !world.QuitRequested() && !engine::Application::QuitRequested();
         ++i) {
        if (random) {
            random->BeforeFrame(engine::InputSystem::Of(world));
        }
        world.Step(kHeadlessStep);
        driver.AfterFrame(world);
        engine::Debug::EndFrame();
        if (memoryEvery > 0 && (i + 1) % memoryEvery == 0) {
            PrintMemory(i + 1);
        }
    }
    PrintLocalPlayer();
    const bool digested = PrintDigest(world, options);
    world.SendApplicationQuit();
    engine::Debug::FlushRepeats();
    report.Print(stdout);
    if (random) {
        std::printf("stealth: %lld random input events played\n",
                    static_cast<long long>(random->Events()));
    }
    std::printf("stealth: ran %lld frames headless; scenes loaded: %s\n",
                static_cast<long long>(world.GetClock().FrameCount()),
                stealth::LoadedSceneNames(world).c_str());
    return digested ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine options;
    if (const int code = CommandLine::Parse(argc, argv, options); code != 0) {
        return code < 0 ? 0 : code;
    }
    const std::filesystem::path content = ContentFolder(options);
    SetUp(options, content);

    // The window is opened before the world and closed after it: the world's
    // drawing service holds GL objects of the window's context.
    std::unique_ptr<stealth::WindowHost> window;
    if (const int code = OpenWindow(options, window); code != 0) {
        return code;
    }
    engine::World world;
    // The window's drawing and sound come first, so the standard services
    // keep them instead of their headless stand-ins.
    if (window && !window->Attach(world)) {
        return 1;
    }
    engine::InstallStandardServices(world);
    stealth::FlowReport report(world);
    if (!options.input.empty() && !StartReplay(world, options.input, window == nullptr)) {
        return 1;
    }
    if (!StartGame(world, options, content)) {
        return 1;
    }
    return window ? RunWindowed(*window, world, options) : RunHeadless(world, options, report);
}
