// The game's program. It loads the build list from the content folder,
// starts the application and opens the boot scene (or the one asked for).
// In a window (the default when a display exists) it runs in real time until
// closed; headless it runs a number of frames of 1/30 s as fast as it can, so
// a run repeats exactly for a seed and an input file, and afterwards tells in
// plain words what happened.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "apps/stealth/FlowDriver.h"
#include "apps/stealth/FlowReport.h"
#include "apps/stealth/window/WindowHost.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/core/math/Random.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StandardServices.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/progress/Statistics.h"

namespace {

struct Options {
    int frames = 60;
    bool framesGiven = false;
    bool headless = false;
    std::string screenshot;
    std::string data;
    std::string scene;
    std::string content;
    std::string input;
    std::string record;
    int seed = 0;
    engine::LogLevel logLevel = engine::LogLevel::Info;
    stealth::FlowDriver::Options flow;
};

void PrintUsage() {
    std::puts(
        "usage: stealth [--headless] [--frames N] [--data DIR] [--scene NAME] [--seed N]\n"
        "               [--content DIR] [--input FILE] [--screenshot FILE] [--record FILE]\n"
        "               [--log-level LEVEL] [--press-start] [--press-menu]\n"
        "               [--dev-end win|lose[@SECONDS]]\n"
        "  --headless      run without a window (the default when there is no display)\n"
        "  --frames N      frames to run, then exit (headless: frames of 1/30 s, default 60;\n"
        "                  in a window: until it is closed unless given)\n"
        "  --data DIR      folder for settings, progress and saves\n"
        "                  (default: $STEALTH_DATA_DIR, else the user's data folder)\n"
        "  --scene NAME    start in this scene of the build list instead of the boot scene\n"
        "  --seed N        seed of the shared random generator (default 0)\n"
        "  --content DIR   authored content folder (default: $STEALTH_CONTENT_DIR, else the\n"
        "                  content folder of the source tree)\n"
        "  --input FILE    replay the timed input events of FILE (a recorded input file),\n"
        "                  frame by frame from the first frame\n"
        "  --screenshot F  in a window, run --frames frames of 1/30 s and write the last as a\n"
        "                  PNG file F\n"
        "  --record FILE   in a window, write the session's input to FILE when it ends (for\n"
        "                  --input)\n"
        "  --log-level L   the console's level: debug, info (default), warning, error;\n"
        "                  debug shows every step of scene changes with the flags\n"
        "  --press-start   press the loading screen's start button once the level is ready\n"
        "  --press-menu    press the end panel's menu button once a win or lose panel shows\n"
        "  --dev-end W     development aid: the level's mission succeeds (win) or fails\n"
        "                  (lose) SECONDS of play after the level starts (default 3)\n"
        "  --help          this text");
}

bool ParseInt(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size();
}

bool ParseLevel(std::string_view text, engine::LogLevel& out) {
    constexpr std::pair<std::string_view, engine::LogLevel> kLevels[] = {
        {"debug", engine::LogLevel::Debug},
        {"info", engine::LogLevel::Info},
        {"warning", engine::LogLevel::Warning},
        {"error", engine::LogLevel::Error}};
    for (const auto& [name, level] : kLevels) {
        if (text == name) {
            out = level;
            return true;
        }
    }
    return false;
}

// "win", "lose", "win@5", "lose@0.5".
bool ParseMissionEnd(std::string_view text, stealth::FlowDriver::MissionEnd& out) {
    const auto at = text.find('@');
    const std::string_view which = text.substr(0, at);
    if (which != "win" && which != "lose") {
        return false;
    }
    out.win = which == "win";
    if (at == std::string_view::npos) {
        return true;
    }
    const std::string_view seconds = text.substr(at + 1);
    float value = 0;
    const auto [end, error] =
        std::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
    if (error != std::errc{} || end != seconds.data() + seconds.size() || value < 0) {
        return false;
    }
    out.afterSeconds = value;
    return true;
}

// 0: go on; otherwise the exit code.
int Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return -1;
        }
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        if (arg == "--frames" && hasValue) {
            if (!ParseInt(argv[++i], options.frames) || options.frames < 0) {
                std::fprintf(stderr, "stealth: --frames needs a number >= 0, not '%s'\n", argv[i]);
                return 2;
            }
            options.framesGiven = true;
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            if (!ParseInt(argv[++i], options.seed)) {
                std::fprintf(stderr, "stealth: --seed needs a number, not '%s'\n", argv[i]);
                return 2;
            }
        } else if (arg == "--data" && hasValue) {
            options.data = argv[++i];
        } else if (arg == "--scene" && hasValue) {
            options.scene = argv[++i];
        } else if (arg == "--content" && hasValue) {
            options.content = argv[++i];
        } else if (arg == "--input" && hasValue) {
            options.input = argv[++i];
        } else if (arg == "--record" && hasValue) {
            options.record = argv[++i];
        } else if (arg == "--log-level" && hasValue) {
            if (!ParseLevel(argv[++i], options.logLevel)) {
                std::fprintf(stderr, "stealth: --log-level needs debug, info, warning or error\n");
                return 2;
            }
        } else if (arg == "--press-start") {
            options.flow.pressStart = true;
        } else if (arg == "--press-menu") {
            options.flow.pressMenu = true;
        } else if (arg == "--dev-end" && hasValue) {
            stealth::FlowDriver::MissionEnd end;
            if (!ParseMissionEnd(argv[++i], end)) {
                std::fprintf(stderr, "stealth: --dev-end needs win or lose, optionally @SECONDS\n");
                return 2;
            }
            options.flow.end = end;
        } else {
            std::fprintf(stderr, "stealth: unknown or incomplete argument '%s'\n", argv[i]);
            PrintUsage();
            return 2;
        }
    }
    return 0;
}

std::filesystem::path ContentFolder(const Options& options) {
    if (!options.content.empty()) {
        return options.content;
    }
    if (const char* env = std::getenv("STEALTH_CONTENT_DIR"); env && *env) {
        return env;
    }
    return STEALTH_CONTENT_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int code = Parse(argc, argv, options); code != 0) {
        return code < 0 ? 0 : code;
    }
    const std::filesystem::path content = ContentFolder(options);
    if (!options.data.empty()) {
        engine::Application::SetPersistentDataPath(options.data);
    }
    engine::Debug::SetConsoleLevel(options.logLevel);
    engine::Random::Shared().InitState(options.seed);
    engine::Resources::SetRoot(content / "resources");
    engine::Localization::SetFolder(content);  // reads its "localization" folder

    // The window is opened before the world and closed after it: the world's
    // drawing service holds GL objects of the window's context.
    std::unique_ptr<stealth::WindowHost> window;
    if (!options.headless &&
        (!options.screenshot.empty() || stealth::WindowHost::DisplayAvailable())) {
        window = stealth::WindowHost::Open({.vsync = !options.framesGiven});
        if (!window) {
            std::fprintf(stderr, "stealth: no window could be opened; --headless runs without\n");
            return 1;
        }
    } else if (!options.screenshot.empty() || !options.record.empty()) {
        std::fprintf(stderr, "stealth: --screenshot and --record need a window\n");
        return 2;
    }

    engine::World world;
    // The window's drawing and sound come first, so the standard services
    // keep them instead of their headless stand-ins.
    if (window && !window->Attach(world)) {
        return 1;
    }
    engine::InstallStandardServices(world);
    stealth::FlowReport report(world);
    engine::InputSystem& input = engine::InputSystem::Of(world);
    if (!options.input.empty()) {
        auto script = engine::InputScript::Load(options.input);
        if (!script.Ok()) {
            std::fprintf(stderr, "stealth: cannot replay input: %s\n",
                         script.Error().Message().c_str());
            return 1;
        }
        std::printf("stealth: replaying %zu input events from %s\n", script.Value().events.size(),
                    options.input.c_str());
        input.Replay(std::move(script).Value());
    }
    engine::SceneManager& scenes = engine::SceneManager::Of(world);
    if (!scenes.LoadBuildList(content) || scenes.BuildList().empty()) {
        std::fprintf(stderr, "stealth: no scenes to run in %s\n", (content / "build.json").c_str());
        return 1;
    }
    const std::string firstScene =
        options.scene.empty() ? scenes.BuildList().front() : options.scene;
    ApplicationManager::Init(firstScene);
    engine::Scene* first = scenes.LoadScene(firstScene);
    if (first == nullptr) {
        std::fprintf(stderr, "stealth: the first scene could not be loaded\n");
        return 1;
    }
    Statistics::Init();
    if (window) {
        stealth::WindowHost::RunOptions run;
        if (options.framesGiven || !options.screenshot.empty()) {
            run.frames = options.frames;
        }
        run.screenshot = options.screenshot;
        run.record = options.record;
        const int code = window->Run(world, run);
        world.SendApplicationQuit();
        return code;
    }
    stealth::FlowDriver driver(options.flow);
    for (int i = 0;
         i < options.frames && !world.QuitRequested() && !engine::Application::QuitRequested();
         ++i) {
        world.Step(1.0f / 30.0f);
        driver.AfterFrame(world);
    }
    world.SendApplicationQuit();
    report.Print(stdout);
    std::printf("stealth: ran %lld frames headless; scenes loaded: %s\n",
                static_cast<long long>(world.GetClock().FrameCount()),
                stealth::LoadedSceneNames(world).c_str());
    return 0;
}
