#pragma once

#include <optional>
#include <string>

#include "apps/stealth/FlowDriver.h"
#include "engine/core/Debug.h"

namespace stealth {

// What the program was asked to do on its command line.
struct CommandLine {
    int frames = 60;
    bool framesGiven = false;
    bool headless = false;
    // Show the touch controls from the start (they also appear at the
    // first touch).
    bool touchControls = false;
    // In a window, the left mouse button is a finger on the touch screen;
    // implies touchControls.
    bool mouseTouch = false;
    // Every text below is either absent (empty) or a value the user gave;
    // an empty value on the command line is refused, never taken as absent.
    std::string screenshot;
    std::string data;
    std::string scene;
    std::string content;
    std::string input;
    std::string record;
    // Where the run's digest text (RunDigest) is written at the end, to
    // compare two runs line by line.
    std::string digestText;
    int seed = 0;
    // The window's size in screen coordinates when it opens.
    int windowWidth = 1280;
    int windowHeight = 720;
    // Seeded random play (RandomInput) when given.
    std::optional<int> randomInput;
    // Headless: every so many seconds of the clock (frames of 1/30 s) the
    // resident memory is printed; 0: never.
    float memoryEvery = 0.0f;
    engine::LogLevel logLevel = engine::LogLevel::Info;
    FlowDriver::Options flow;

    // Reads `argv[1..argc)` into `out`. 0: go on; -1: the usage was printed
    // (--help), exit with 0; otherwise the exit code after an error on
    // stderr that names the argument.
    [[nodiscard]] static int Parse(int argc, char** argv, CommandLine& out);
    static void PrintUsage();
};

}  // namespace stealth
