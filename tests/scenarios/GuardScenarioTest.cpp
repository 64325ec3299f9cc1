// Level_01's guards run the guards' graph in the real program: recorded
// input files move the player, and the guards' state lines and the run's
// account tell what they did.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace scenario {
namespace {

std::filesystem::path InputFile(const std::string& name) {
    return std::filesystem::path(STEALTH_TEST_DATA_DIR) / "input" / name;
}

// The time of the last sound `guard` heard over its threshold before line `before`.
std::optional<double> LastHearing(const HostRun& run, const std::string& guard, int before) {
    const std::regex pattern("debug: Security: '" + guard +
                             R"(' heard '.+' over its threshold, .* at ([0-9.]+) s)");
    std::optional<double> last;
    for (int i = 0; i < before && i < run.LineCount(); ++i) {
        std::smatch m;
        if (std::regex_match(run.Line(i), m, pattern)) {
            last = std::stod(m[1].str());
        }
    }
    return last;
}

HostRun RunLevel(const DataFolder& data, const std::string& input, int frames) {
    return HostRun(data, {"--scene", "Level_01", "--frames", std::to_string(frames), "--input",
                          InputFile(input).string()});
}

TEST(GuardScenario, AGuardHearsAShotChecksItAndWalksItsRouteAgain) {
    // The player runs west behind the first guard's route, into the corner
    // behind the sound wall, fires twice as the guard walks away north (one
    // shot from behind the wall stays below the guard's threshold), and walks
    // back east out of its sight (running steps would carry to the guard).
    const DataFolder data;
    const HostRun run = RunLevel(data, "guard_shot_heard.json", 2150);
    ASSERT_EQ(run.ExitCode(), 0);
    EXPECT_LT(run.Find("Нет графа в BehaviourTree Guard"), 0);
    const auto changes = StateChanges(run);
    const auto check = FirstChange(changes, "Guard", "Check");
    ASSERT_TRUE(check.has_value()) << "the shot is heard and checked";
    EXPECT_GT(check->time, 24.0) << "not before the shot";
    EXPECT_LT(check->time, 26.0) << "at the guard's next tick after it";
    const auto back = FirstChange(changes, "Guard", "Patrol", check->line);
    ASSERT_TRUE(back.has_value()) << "the check ends";
    // Every sound the checking guard hears starts its check anew: the
    // player's steps as it walks away count too.
    const double lastHeard = LastHearing(run, "Guard", back->line).value_or(check->time);
    EXPECT_GE(lastHeard, check->time);
    EXPECT_NEAR(back->time - lastHeard, 30.0, 1.5)
        << "the guard's check duration after the last thing it heard";
    EXPECT_FALSE(FirstChange(changes, "Guard", "Attack").has_value()) << "the player stayed unseen";
    const int arrival = run.FindStarting("debug: Patrol: Guard reached point", back->line);
    EXPECT_GE(arrival, 0) << "the guard is back on its route";
    EXPECT_LT(run.Find("The level is lost."), 0);
}

TEST(GuardScenario, AGuardSeesThePlayerAttacksAndTheLevelIsLost) {
    // The player runs into the lit corner in front of the second guard's
    // route and waits there.
    const DataFolder data;
    const HostRun run = RunLevel(data, "guard_sees_player.json", 700);
    ASSERT_EQ(run.ExitCode(), 0);
    const auto changes = StateChanges(run);
    const auto attack = FirstChange(changes, "Guard 2", "Attack");
    ASSERT_TRUE(attack.has_value()) << "the guard detects the player and attacks";
    const int lost = run.FindEnding("The level is lost.");
    ASSERT_GE(lost, 0);
    EXPECT_GT(lost, attack->line) << "the attack comes first";
}

}  // namespace
}  // namespace scenario
