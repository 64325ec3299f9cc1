// Level_01's laser across the east passage through the real program: the
// player crossing it raises the pending alert and a guard goes to check;
// after the player has used the terminal, which switches the laser and the
// camera off, the same crossing does nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

using Hold = scenario::KeyHold;

std::string Keys(const DataFolder& data, std::initializer_list<Hold> holds) {
    return scenario::WriteKeyHolds(data, "keys.json", holds);
}

constexpr const char* kCrossed = "debug: Laser: 'Laser' crossed by 'Player'";

TEST(LaserScenario, CrossingTheLaserRaisesTheAlertAndSendsAGuardToIt) {
    DataFolder data;
    // East along the south wall, then north through the passage beside the
    // crate wall, where the beam runs.
    const HostRun run(data, {"--frames", "900", "--press-start", "--input",
                             Keys(data, {{"d", 100, 400}, {"w", 401, 800}})});
    ASSERT_EQ(run.ExitCode(), 0);
    const int on = run.Find("debug: Laser: 'Laser' on");
    const int crossed = run.FindStarting(kCrossed);
    ASSERT_GE(on, 0);
    ASSERT_GT(crossed, on);
    EXPECT_EQ(run.Line(crossed), std::string(kCrossed) + "; pending alert 0.50")
        << "the level's laser raises the pending alert by its 0.5";
    EXPECT_EQ(run.FindStarting(kCrossed, crossed + 1), -1) << "one crossing, one report";
    const int check = run.FindStarting("debug: Guard state: ", crossed);
    ASSERT_GT(check, crossed);
    EXPECT_NE(run.Line(check).find(" is Check at "), std::string::npos) << run.Line(check);
    EXPECT_EQ(run.FindStarting("debug: Guard state: "), check)
        << "no guard changed its state before the crossing";
}

TEST(LaserScenario, AfterTheTerminalIsUsedTheSameCrossingDoesNothing) {
    DataFolder data;
    // West to the terminal and use it, then east along the south wall and
    // north through the same passage.
    const HostRun run(data, {"--frames", "1150", "--press-start", "--input",
                             Keys(data, {{"a", 100, 205},
                                         {"w", 206, 225},
                                         {"e", 245, 260},
                                         {"d", 270, 670},
                                         {"w", 671, 1071}})});
    ASSERT_EQ(run.ExitCode(), 0);
    const int on = run.Find("debug: Laser: 'Laser' on");
    const int cameraOff = run.Find("debug: Camera: 'Camera NE' off", on);
    const int off = run.Find("debug: Laser: 'Laser' off", on);
    ASSERT_GE(on, 0);
    EXPECT_GT(cameraOff, on) << "the terminal switches the camera off";
    ASSERT_GT(off, on) << "the terminal switches the laser off";
    EXPECT_EQ(run.FindStarting("debug: Laser: 'Laser' crossed by"), -1);
    EXPECT_EQ(run.FindStarting("debug: Guard state: "), -1) << "no guard is sent anywhere";
    const int at = run.FindStarting("stealth: local player at ");
    ASSERT_GE(at, 0);
    const double z = std::stod(run.Line(at).substr(run.Line(at).rfind(' ') + 1));
    EXPECT_GT(z, 2.5) << "the player did walk through the beam's line: " << run.Line(at);
}

}  // namespace
