// The controls, run by the real host: recorded input files drive the local
// player across Level_01 with the keyboard, a gamepad and a finger on the
// touch controls, and the host's end-of-run line tells where the player
// ended up.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace scenario {
namespace {

struct Place {
    float x = 0, y = 0, z = 0;
};

const std::string kPlayerLine = "stealth: local player at ";
// Where Level_01 puts the player.
constexpr Place kSpawn{0, 0, -8};

std::filesystem::path InputFile(const std::string& name) {
    return std::filesystem::path(STEALTH_TEST_DATA_DIR) / "input" / name;
}

// A short run of Level_01 replaying `input` (none when empty); the printed
// end-of-run line and the place it names.
struct Ending {
    std::string line;
    std::optional<Place> place;
};

Ending RunLevel(const std::string& input, int frames) {
    const DataFolder data;
    std::vector<std::string> args = {"--scene", "Level_01", "--frames", std::to_string(frames)};
    if (!input.empty()) {
        args.insert(args.end(), {"--input", InputFile(input).string()});
    }
    const HostRun run(data, args);
    EXPECT_EQ(run.ExitCode(), 0);
    const int index = run.FindStarting(kPlayerLine);
    if (index < 0) {
        ADD_FAILURE() << "the host did not tell where the player ended";
        return {};
    }
    Ending ending{run.Line(index), Place{}};
    if (std::sscanf(ending.line.c_str() + kPlayerLine.size(), "%f %f %f", &ending.place->x,
                    &ending.place->y, &ending.place->z) != 3) {
        ADD_FAILURE() << "unreadable: " << ending.line;
        ending.place.reset();
    }
    return ending;
}

TEST(ControlsScenario, WithoutInputThePlayerStaysAtTheSpawn) {
    const Ending ending = RunLevel("", 60);
    ASSERT_TRUE(ending.place);
    EXPECT_FLOAT_EQ(ending.place->x, kSpawn.x);
    EXPECT_FLOAT_EQ(ending.place->y, kSpawn.y);
    EXPECT_FLOAT_EQ(ending.place->z, kSpawn.z);
}

// Two seconds walking right (D), then two seconds running forward (W with
// Left Shift), then letting go.
TEST(ControlsScenario, TheKeyboardWalksRightThenRunsForwardAndTheReplayRepeats) {
    const Ending ending = RunLevel("controls_keyboard_walk_run.json", 150);
    ASSERT_TRUE(ending.place);
    const float right = ending.place->x - kSpawn.x;
    const float forward = ending.place->z - kSpawn.z;
    EXPECT_GT(right, 0.5f) << "walked to the right";
    EXPECT_GT(forward, 1.5f * right) << "running covers more ground than walking in as long";
    EXPECT_LT(forward, 8.0f) << "still inside the room";
    EXPECT_NEAR(ending.place->y, 0.0f, 1e-3f) << "on the floor";

    EXPECT_EQ(RunLevel("controls_keyboard_walk_run.json", 150).line, ending.line)
        << "the same input file gives the same end, to the millimetre";
    const Ending later = RunLevel("controls_keyboard_walk_run.json", 240);
    ASSERT_TRUE(later.place);
    EXPECT_FLOAT_EQ(later.place->x, ending.place->x) << "the keys released, no sideways drift";
    EXPECT_NEAR(later.place->z, ending.place->z, 0.3f) << "the run glides out and stops";
}

// A gamepad plugged in at the start; after its first poll the left stick
// pushes up and to the left, with "Run" held, for two seconds.
TEST(ControlsScenario, AGamepadTakesOverAndDrivesThePlayerDiagonally) {
    const Ending ending = RunLevel("controls_gamepad_diagonal.json", 150);
    ASSERT_TRUE(ending.place);
    const float left = kSpawn.x - ending.place->x;
    const float forward = ending.place->z - kSpawn.z;
    EXPECT_GT(left, 1.0f);
    EXPECT_NEAR(left, forward, 0.05f) << "the stick's diagonal";
}

// The first touch brings up the touch controls. Then a finger on the left
// stick pushes it forward for two seconds, then to the right for two more,
// and lifts.
TEST(ControlsScenario, AFingerOnTheLeftStickMovesThePlayerForwardThenRight) {
    const Ending ending = RunLevel("controls_touch_stick.json", 180);
    ASSERT_TRUE(ending.place);
    const float right = ending.place->x - kSpawn.x;
    const float forward = ending.place->z - kSpawn.z;
    EXPECT_GT(forward, 1.0f) << "ran forward";
    EXPECT_GT(right, 0.3f) << "walked to the right";
    EXPECT_LT(forward, 8.0f) << "still inside the room";
    EXPECT_NEAR(ending.place->y, 0.0f, 1e-3f) << "on the floor";
    EXPECT_EQ(RunLevel("controls_touch_stick.json", 180).line, ending.line)
        << "the same touches give the same end";
}

}  // namespace
}  // namespace scenario
