// The mouse aims and fires in Level_01 through the real host whether or not
// the touch controls are shown on the desktop (--touch-controls): holding
// the right button turns the player towards the pointer and a left click
// fires a shot the guards hear. The resting touch aim stick must not undo
// the mouse's aim.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace scenario {
namespace {

std::filesystem::path ScenarioInput(const std::string& name) {
    return std::filesystem::path(STEALTH_TEST_DATA_DIR) / ".." / "scenarios" / "inputs" / name;
}

// The player's line of the digest text ("character Player pos ... flags F").
std::string PlayerLine(const std::string& digestText) {
    const std::size_t at = digestText.find("character Player ");
    if (at == std::string::npos) {
        return {};
    }
    return digestText.substr(at, digestText.find('\n', at) - at);
}

TEST(MouseAimScenario, TheMouseAimsAndFiresWithAndWithoutTheTouchControlsShown) {
    struct Run {
        std::string playerLine;
        int shots = 0;
    };
    std::vector<Run> runs;
    for (const bool touchShown : {false, true}) {
        SCOPED_TRACE(touchShown ? "touch controls shown" : "desktop controls alone");
        const DataFolder data;
        std::vector<std::string> args = {
            "--scene",       "Level_01",
            "--frames",      "120",
            "--input",       ScenarioInput("mouse_aim_fire_touch_shown.json").string(),
            "--digest-text", (data / "digest.txt").string()};
        if (touchShown) {
            args.emplace_back("--touch-controls");
        }
        const HostRun run(data, args);
        ASSERT_EQ(run.ExitCode(), 0);
        Run seen{PlayerLine(data.Read("digest.txt"))};
        for (int i = 0; i < run.LineCount(); ++i) {
            seen.shots += run.Line(i).find("'Guard' heard 'Player'") != std::string::npos;
        }
        EXPECT_EQ(seen.shots, 1) << "the left click while aiming fires once";
        // The player turned from its spawn's heading (facing north, rotation
        // 0 0 0 1) towards the pointer on the right of the screen.
        EXPECT_EQ(seen.playerLine.find("rot 0.0000 0.0000 0.0000 1.0000"), std::string::npos)
            << seen.playerLine;
        runs.push_back(seen);
    }
    ASSERT_EQ(runs.size(), 2U);
    EXPECT_FALSE(runs[0].playerLine.empty());
    EXPECT_EQ(runs[1].playerLine, runs[0].playerLine)
        << "the shown touch controls change nothing of the mouse's aim";
}

}  // namespace
}  // namespace scenario
