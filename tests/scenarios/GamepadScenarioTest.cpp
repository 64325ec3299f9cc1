// A game controller alone plays Level_01 through the real host: a recorded
// file of gamepad events runs the player to the terminal, holds A to use it,
// aims with the right stick, fires with the right shoulder, holds the left
// shoulder for the see-through view (which blocks firing), and pauses with
// Start. The host's log and its digest text tell that each action arrived.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace scenario {
namespace {

std::filesystem::path ScenarioInput(const std::string& name) {
    return std::filesystem::path(STEALTH_TEST_DATA_DIR) / ".." / "scenarios" / "inputs" / name;
}

// The moments (simulated seconds, as logged) at which a guard heard the
// player: the player makes no step noise in Level_01, so each is a shot.
std::set<double> ShotsHeard(const HostRun& run) {
    const std::string heard = "heard 'Player'";
    std::set<double> times;
    for (int i = 0; i < run.LineCount(); ++i) {
        const std::string& line = run.Line(i);
        const std::size_t at = line.rfind(" at ");
        if (line.find(heard) == std::string::npos || at == std::string::npos) {
            continue;
        }
        double seconds = 0;
        if (std::sscanf(line.c_str() + at, " at %lf s", &seconds) == 1) {
            times.insert(seconds);
        }
    }
    return times;
}

struct PlayerEnd {
    float yawDegrees = 0;
    std::string flags;  // dead, stunned, hidden, battle mode: a letter or '-'
};

// The player's line of the digest text: "character Player pos X Y Z rot QX QY
// QZ QW health H armor A flags F".
bool ReadPlayer(const std::string& digestText, PlayerEnd& out) {
    std::istringstream lines(digestText);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("character Player ", 0) != 0) {
            continue;
        }
        float p[3];
        float q[4];
        float health = 0;
        float armor = 0;
        char flags[16] = {};
        if (std::sscanf(line.c_str(),
                        "character Player pos %f %f %f rot %f %f %f %f health %f armor %f "
                        "flags %15s",
                        &p[0], &p[1], &p[2], &q[0], &q[1], &q[2], &q[3], &health, &armor,
                        flags) != 10) {
            return false;
        }
        out.yawDegrees =
            static_cast<float>(2.0 * std::atan2(q[1], q[3]) * 180.0 / std::numbers::pi);
        out.flags = flags;
        return true;
    }
    return false;
}

TEST(GamepadScenario, EveryActionOfTheGameControllerReachesThePlayer) {
    const DataFolder data;
    const std::string digestText = (data / "digest.txt").string();
    const HostRun run(
        data, {"--scene", "Level_01", "--frames", "500", "--input",
               ScenarioInput("gamepad_every_action.json").string(), "--digest-text", digestText});
    ASSERT_EQ(run.ExitCode(), 0);
    const int connected = run.Find("debug: Gamepad connected: Pad");
    ASSERT_GE(connected, 0) << "the gamepad is plugged in";

    // Run to the terminal with the left stick, then hold A: it switches its
    // camera and laser off.
    EXPECT_GT(run.Find("debug: Camera: 'Camera NE' off", connected), connected);
    EXPECT_GT(run.Find("debug: Laser: 'Laser' off", connected), connected);

    // Aiming with the right stick, the right shoulder fires at 10 s and at
    // 14 s; at 12 s the see-through view is on and blocks the shot.
    const std::set<double> shots = ShotsHeard(run);
    ASSERT_EQ(shots.size(), 2U) << "two shots heard, none while the see-through view is on";
    EXPECT_NEAR(*shots.begin(), 10.0, 0.5);
    EXPECT_NEAR(*shots.rbegin(), 14.0, 0.5);

    // Start pauses: the brief panel comes up.
    const int paused = run.Find("debug: Level driver: brief (pause)");
    EXPECT_GE(paused, 0) << "Start pauses the level";
    const int end = run.FindStarting("In the end, after ");
    ASSERT_GE(end, 0);
    EXPECT_NE(run.Line(end).find("Level_01 open; 0 warning(s), 0 error(s)."), std::string::npos)
        << run.Line(end);

    // The aim turned the player to the right of the screen (east in the
    // yard), from facing west as it ran to the terminal; the stick let go,
    // battle mode is over.
    PlayerEnd player;
    ASSERT_TRUE(ReadPlayer(data.Read("digest.txt"), player)) << data.Read("digest.txt");
    EXPECT_GT(player.yawDegrees, 45.0f);
    EXPECT_LT(player.yawDegrees, 110.0f);
    ASSERT_EQ(player.flags.size(), 4U);
    EXPECT_EQ(player.flags, "----") << "alive, awake, not hidden, out of battle mode";
}

}  // namespace
}  // namespace scenario
