// Level_01 won unseen through the real program. The committed sneak
// (content/input/level_01_sneak.json) runs from the spawn through the yard's
// east doorway into the dark guard room while its guard dozes, waits in the
// dark until the round patrol has woken it, walks behind it into the east
// hall and runs on through the exit room into the exit zone. No guard,
// camera or laser notices the player, and the same input plays the same
// game twice. The same way in also wins by force, shooting that guard.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

std::string SneakInput() {
    return (std::filesystem::path(STEALTH_CONTENT_DIR) / "input" / "level_01_sneak.json").string();
}

// The line of `text` that begins with `prefix`; "" when there is none.
std::string LineStarting(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(prefix)) {
            return line;
        }
    }
    return "";
}

TEST(SneakScenario, TheSneakWinsLevelOneWithNobodyNoticingThePlayerAndRepeatsExactly) {
    DataFolder data;
    const std::vector<std::string> args = {"--frames", "1620", "--press-start", "--input",
                                           SneakInput()};
    const HostRun run(data, args);
    ASSERT_EQ(run.ExitCode(), 0);
    const int complete = run.Find("debug: Mission: complete");
    ASSERT_GE(complete, 0) << "the sneak reaches the exit zone";
    EXPECT_GT(run.Find("You Win!", complete), complete);
    EXPECT_FALSE(run.Printed("You Lost!"));
    EXPECT_GE(run.FindStarting("debug: Patrol: Guard 2 reached point 1 of 'Patrol route B'"), 0)
        << "the round patrol passes the wake-up volume, so the guard room's post is awake";

    // What any noticing would have printed: a guard leaving its patrol or
    // post, attacking or firing, hearing a noise, the camera seeing the
    // player, the laser being crossed, a red alert.
    const char* const noticed[] = {
        "debug: Guard state: ",
        "debug: Guard: ",
        "debug: Shot: ",
        "debug: Security: ",
        "debug: Camera: 'Camera NE' detects",
        "debug: Laser: 'Laser' crossed",
        "debug: Mission: failed",
    };
    for (const char* prefix : noticed) {
        const int at = run.FindStarting(prefix);
        EXPECT_LT(at, 0) << run.Line(at < 0 ? 0 : at);
    }

    DataFolder again;
    const HostRun replay(again, args);
    ASSERT_EQ(replay.ExitCode(), 0);
    ASSERT_FALSE(run.Digest().empty());
    EXPECT_EQ(replay.Digest(), run.Digest()) << "the same input and seed, the same game";
}

// Stopped just after the walk behind the guard room's post: the alert has
// not risen, and every guard is still at its patrol or post, the post's
// guard awake and standing there.
TEST(SneakScenario, PassingBehindTheAwakeGuardRoomPostRaisesNoAlert) {
    DataFolder data;
    const std::string digestText = (data.Path() / "digest.txt").string();
    const HostRun run(data, {"--frames", "800", "--press-start", "--input", SneakInput(),
                             "--digest-text", digestText});
    ASSERT_EQ(run.ExitCode(), 0);
    const std::string text = data.Read("digest.txt");
    ASSERT_FALSE(text.empty());

    float alert = -1;
    ASSERT_EQ(std::sscanf(LineStarting(text, "alert ").c_str(), "alert %f", &alert), 1);
    EXPECT_LT(alert, 0.05f);

    float x = 0;
    float y = 0;
    float z = 0;
    const std::string player = LineStarting(text, "character Player pos ");
    ASSERT_EQ(std::sscanf(player.c_str(), "character Player pos %f %f %f", &x, &y, &z), 3);
    EXPECT_GT(x, 10.0f) << "in the guard room: " << player;
    EXPECT_GT(z, -5.0f) << "past the post: " << player;
    EXPECT_LT(z, 0.0f) << "not yet out of the guard room: " << player;

    const std::string post = LineStarting(text, "agent Guard 3 ");
    EXPECT_NE(post.find(" goal GStand state 3 "), std::string::npos) << post;
    for (const char* guard : {"agent Guard AIGuardController", "agent Guard 2 "}) {
        const std::string line = LineStarting(text, guard);
        EXPECT_NE(line.find(" goal GPatrol state 3 "), std::string::npos) << line;
    }
}

// By force: the same way into the guard room, but its guard is shot from the
// dark behind it (a game controller's right stick aims, its right shoulder
// fires) and the run goes on past the body to the exit.
TEST(SneakScenario, ShootingTheGuardRoomPostAlsoWinsLevelOne) {
    DataFolder data;
    const HostRun run(data, {"--frames", "1950", "--press-start", "--input",
                             scenario::ScenarioInput("level_01_by_force.json")});
    ASSERT_EQ(run.ExitCode(), 0);
    const int dead = run.FindStarting("debug: Guard state: Guard 3 is Dead");
    ASSERT_GE(dead, 0) << "the post is shot dead";
    const int complete = run.Find("debug: Mission: complete", dead);
    ASSERT_GT(complete, dead);
    EXPECT_GT(run.Find("You Win!", complete), complete);
    EXPECT_FALSE(run.Printed("You Lost!"));
    const int shot = run.FindStarting("debug: Shot: ");
    EXPECT_LT(shot, 0) << "no guard fires back: " << run.Line(shot < 0 ? 0 : shot);
}

}  // namespace
