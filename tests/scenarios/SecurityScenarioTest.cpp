// Level_01's security through the real program, driven by the player's own
// controls (aim with the right mouse button, fire with the left): shots in
// the open near a guard raise the alert and reach that guard, the nearest,
// over its hearing threshold, which hands it the noise to check (its
// behaviour graph then walks it there), while the farther guard hears them
// only faintly; the same shot from behind the level's sound wall, which the
// navigation mesh makes a long walk round, stays below the threshold of the
// guard standing just beyond it.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

std::string InputFile(const std::string& name) {
    return (std::filesystem::path(STEALTH_TEST_DATA_DIR) / "input" / name).string();
}

struct Hearing {
    std::string guard;
    bool overThreshold = false;
    double pendingAlert = 0;
    double time = 0;
};

std::vector<Hearing> Hearings(const HostRun& run) {
    static const std::regex line(
        R"(debug: Security: '(.+)' heard '(.+)' (over|below) its threshold, level ([0-9.]+); )"
        R"(pending alert ([0-9.]+) at ([0-9.]+) s)");
    std::vector<Hearing> heard;
    for (int i = 0; i < run.LineCount(); ++i) {
        std::smatch m;
        if (std::regex_match(run.Line(i), m, line)) {
            heard.push_back(
                {m[1].str(), m[3].str() == "over", std::stod(m[5].str()), std::stod(m[6].str())});
        }
    }
    return heard;
}

TEST(SecurityScenario, ShotsInTheOpenRaiseTheAlertAndReachTheNearestGuardOverItsThreshold) {
    const DataFolder data;
    // Runs up and to the left for three seconds, aims and fires twice, and
    // stands there until the nearest guard has come to check.
    const HostRun run(data, {"--scene", "Level_01", "--frames", "540", "--input",
                             InputFile("security_shots.json")});
    ASSERT_EQ(run.ExitCode(), 0);
    const std::vector<Hearing> heard = Hearings(run);
    ASSERT_FALSE(heard.empty()) << "no guard heard the shots";
    const Hearing* first = nullptr;
    for (const Hearing& h : heard) {
        if (h.overThreshold && first == nullptr) {
            first = &h;
        }
        EXPECT_FALSE(h.guard == "Guard 2" && h.overThreshold)
            << "the farther guard hears the shots only faintly";
    }
    ASSERT_NE(first, nullptr) << "no guard heard a shot over its threshold";
    EXPECT_EQ(first->guard, "Guard") << "the guard nearest to the player";
    EXPECT_GT(first->pendingAlert, 0.1) << "the shots raise the level's alert";
    const int overAt =
        run.FindStarting("debug: Security: 'Guard' heard 'Player' over its threshold");
    ASSERT_GE(overAt, 0);
    EXPECT_GT(run.FindStarting("debug: Guard state: Guard is Check", overAt), overAt)
        << "the nearest guard is sent to check the shots";
    EXPECT_EQ(run.FindStarting("debug: Guard state: Guard 2 is Check"), -1)
        << "only the nearest guard is sent";
}

TEST(SecurityScenario, AShotBehindAWallThatMakesTheWalkLongStaysBelowTheThresholdBeyondIt) {
    const DataFolder data;
    // Runs west into the corner behind the sound wall and waits there; fires
    // once just after the guard reached the end of its route, four metres
    // away on the other side of the wall.
    const HostRun run(data, {"--scene", "Level_01", "--frames", "660", "--input",
                             InputFile("security_shot_behind_wall.json")});
    ASSERT_EQ(run.ExitCode(), 0);
    const int atEnd = run.FindStarting("debug: Patrol: Guard reached point 2 of 'Patrol route A'");
    ASSERT_GE(atEnd, 0) << "the guard reached the end of its route";
    const std::vector<Hearing> heard = Hearings(run);
    bool reached = false;
    for (const Hearing& h : heard) {
        if (h.guard == "Guard") {
            reached = true;
            EXPECT_FALSE(h.overThreshold) << "the long walk round the wall quietens the shot";
        }
    }
    EXPECT_TRUE(reached) << "the shot carries to the guard, within its range";
    EXPECT_GT(run.FindStarting("debug: Security: 'Guard' heard", atEnd), atEnd)
        << "fired while the guard stood at the end of its route, beyond the wall";
    EXPECT_EQ(run.FindStarting("debug: Security: red alert on"), -1);
}

}  // namespace
