// Level_01 through the real program, a careless walk from a committed input
// file: the player walks north-west from its spawn into the light under the
// guard post's lamp, beside the route of the guard "Guard" (near (-6, -2.5));
// the guard notices the player on its way south, attacks, its shots take the
// player's health down to nothing and the player's death loses the level.

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

// The player's health after each of the guard's shots, in order.
std::vector<float> HealthAfterShots(const HostRun& run) {
    static const std::regex line(
        R"(debug: Shot: Guard fires at Player: health (-?[0-9.]+), armour (-?[0-9.]+))");
    std::vector<float> health;
    for (int i = 0; i < run.LineCount(); ++i) {
        std::smatch m;
        if (std::regex_match(run.Line(i), m, line)) {
            health.push_back(std::stof(m[1].str()));
        }
    }
    return health;
}

TEST(GuardAttackScenario, AGuardThatSeesThePlayerShootsItDeadAndTheLevelIsLost) {
    DataFolder data;
    // 30 frames a second: about 20 s of play after the loading screen.
    const HostRun run(data, {"--frames", "700", "--press-start", "--input",
                             scenario::ScenarioInput("careless_walk.json"), "--digest-text",
                             (data.Path() / "digest.txt").string()});
    ASSERT_EQ(run.ExitCode(), 0);
    const int noticed = run.FindStarting("debug: Voice: Guard says \"saw\"");
    const int detected = run.FindStarting("debug: Guard state: Guard is Attack at ");
    ASSERT_GE(noticed, 0) << "the guard says it saw the player";
    ASSERT_GT(detected, noticed) << "and its state turns to attack";
    EXPECT_EQ(run.FindStarting("debug: Guard state: "), detected)
        << "no guard changed its state before it noticed the player";
    const int attack = run.Find("debug: Guard: Guard attacks Player");
    ASSERT_GT(attack, detected) << "the guard detected the player and attacks";
    const int shot = run.FindStarting("debug: Shot: Guard fires at Player", attack);
    ASSERT_GT(shot, attack) << "its shots come after the attack began";
    EXPECT_EQ(run.FindStarting("debug: Shot: Guard fires at Player"), shot)
        << "no shot before the attack";

    const std::vector<float> health = HealthAfterShots(run);
    ASSERT_GE(health.size(), 2u);
    for (std::size_t i = 1; i < health.size(); ++i) {
        EXPECT_LT(health[i], health[i - 1]) << "shot " << i << " took health";
    }
    EXPECT_LE(health.back(), 0.0f) << "the last shot killed";

    EXPECT_GT(run.FindStarting("debug: Security: red alert on at level "), attack)
        << "the shots raise the level's alert to red";

    const int died = run.Find("debug: Level driver: the level ends in a loss (the player died)");
    ASSERT_GT(died, shot) << "a shot killed the player";
    const int failed = run.Find("debug: Mission: failed", attack);
    ASSERT_GT(failed, attack);
    EXPECT_GT(run.Find("debug: Notification: \"Objective failed: Stay alive\""), died);
    EXPECT_GT(run.Find("You Lost!", failed), failed);
    EXPECT_FALSE(run.Printed("You Win!"));
    EXPECT_FALSE(run.Printed("debug: Mission: complete"));

    // The closing report and the end state.
    const int report = run.Find("What happened:");
    ASSERT_GT(report, failed);
    EXPECT_GT(run.FindEnding(" The mission has failed.", report), report);
    EXPECT_GT(run.FindEnding(" The level is lost.", report), report);
    float healthAtEnd = 1;
    char flags[8] = {};
    const std::string player = scenario::DigestLine(data, "digest.txt", "character Player ");
    ASSERT_EQ(std::sscanf(player.c_str(),
                          "character Player pos %*f %*f %*f rot %*f %*f %*f %*f "
                          "health %f armor %*f flags %7s",
                          &healthAtEnd, flags),
              2)
        << player;
    EXPECT_LE(healthAtEnd, 0.0f);
    EXPECT_EQ(flags[0], 'D') << "the player is dead at the end: " << player;
    EXPECT_EQ(scenario::DigestLine(data, "digest.txt", "mission ").rfind("mission lose ", 0), 0u)
        << "the mission shows its lose panel";
}

}  // namespace
