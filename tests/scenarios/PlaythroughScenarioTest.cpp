// Level_01 played through the real program from committed input files: the
// terminal's devices before and after it is used. One walk goes east along
// the south wall, north through the passage beside the crate wall across
// the laser, a step back over the beam and north again, and stays in the
// north-east corner in the view of the camera "Camera NE". Before the
// terminal the crossings raise the alert to red and the camera reports the
// player; after the player has used the terminal (west of the spawn), the
// same walk meets neither device and the alert stays low.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

constexpr const char* kCrossed = "debug: Laser: 'Laser' crossed by 'Player'";
constexpr const char* kCameraDetects = "debug: Camera: 'Camera NE' detects 'Player'";

// The shown alert level of a run's end state; -1 when it is not there.
float AlertAtEnd(const DataFolder& data, const std::string& digest) {
    float alert = -1;
    const std::string line = scenario::DigestLine(data, digest, "alert ");
    return std::sscanf(line.c_str(), "alert %f", &alert) == 1 ? alert : -1.0F;
}

TEST(PlaythroughScenario, BeforeTheTerminalTheLaserRaisesTheAlertAndTheCameraSeesThePlayer) {
    DataFolder data;
    const HostRun run(data, {"--frames", "1200", "--press-start", "--input",
                             scenario::ScenarioInput("terminal_before.json")});
    ASSERT_EQ(run.ExitCode(), 0);
    const int first = run.FindStarting(kCrossed);
    ASSERT_GE(first, 0) << "the walk crosses the beam";
    EXPECT_EQ(run.Line(first), std::string(kCrossed) + "; pending alert 0.50");
    const int second = run.FindStarting(kCrossed, first + 1);
    const int third = run.FindStarting(kCrossed, second + 1);
    ASSERT_GT(second, first) << "stepping back over the beam is a crossing of its own";
    ASSERT_GT(third, second);
    const int red = run.FindStarting("debug: Security: red alert on at level ");
    EXPECT_GT(red, second) << "the crossings together raise the alert past its threshold";
    EXPECT_GT(run.FindStarting("debug: Guard state: Guard 2 is Check at "), first)
        << "a guard is sent to the beam";

    const int seen = run.FindStarting(kCameraDetects);
    ASSERT_GT(seen, third) << "the camera reports the player in its view";
    EXPECT_EQ(run.FindStarting(kCameraDetects, seen + 1), -1) << "one sighting, one report";
    EXPECT_FALSE(run.Printed("debug: Camera: 'Camera NE' off"));
    EXPECT_FALSE(run.Printed("debug: Laser: 'Laser' off"));
}

TEST(PlaythroughScenario, AfterTheTerminalTheSameWalkMeetsNeitherCameraNorLaser) {
    DataFolder data;
    const std::string digest = (data.Path() / "digest.txt").string();
    const HostRun run(data,
                      {"--frames", "1800", "--press-start", "--input",
                       scenario::ScenarioInput("terminal_after.json"), "--digest-text", digest});
    ASSERT_EQ(run.ExitCode(), 0);
    const int cameraOff = run.Find("debug: Camera: 'Camera NE' off");
    const int laserOff = run.Find("debug: Laser: 'Laser' off");
    ASSERT_GE(cameraOff, 0) << "the terminal switches the camera off";
    ASSERT_GE(laserOff, 0) << "and the laser";
    // The terminal names its first device, the door, and counts all three.
    const int notice =
        run.Find("debug: Notification: \"Opened<color=#33D8FFFF> 3 doors </color>\"", laserOff);
    EXPECT_GT(notice, laserOff) << "the terminal says it was used";
    EXPECT_EQ(run.FindStarting("debug: Notification: ", notice + 1), -1) << "once";

    EXPECT_EQ(run.FindStarting(kCrossed), -1);
    EXPECT_EQ(run.FindStarting("debug: Camera: 'Camera NE' detects"), -1);
    EXPECT_EQ(run.FindStarting("debug: Security: red alert on"), -1);
    EXPECT_EQ(run.FindStarting("debug: Guard state: "), -1) << "no guard is sent anywhere";
    EXPECT_EQ(run.FindStarting("debug: Turret: "), -1) << "the turret stays retracted";
    const float alert = AlertAtEnd(data, "digest.txt");
    EXPECT_GE(alert, 0.0F);
    EXPECT_LT(alert, 0.1F) << "the alert stays low";

    float x = 0;
    float z = 0;
    ASSERT_TRUE(run.EndPlace(x, z));
    EXPECT_GT(x, 8.0F) << "the walk went to the same corner, in the camera's view";
    EXPECT_GT(z, 5.0F) << "beyond the beam's line";
}

}  // namespace
