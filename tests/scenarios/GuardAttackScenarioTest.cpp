// Level_01 through the real program: the player walks from its spawn into
// the light under the guard post's lamp, beside the route of the guard
// "Guard"; the guard detects the player on its way south, attacks, its shots
// take the player's health down to nothing and the player's death loses
// the level.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

// North-west on a and w together, then a little more west: the player ends
// near (-6, -2.5), lit by the guard post's lamp.
std::string WalkIntoTheLight(const DataFolder& data) {
    const std::string file = (data.Path() / "into_the_light.json").string();
    std::ofstream out(file);
    out << R"({ "format": "stealth-input", "version": 1, "events": [)"
        << R"({ "frame": 60, "type": "key", "key": "a", "down": true },)"
        << R"({ "frame": 60, "type": "key", "key": "w", "down": true },)"
        << R"({ "frame": 359, "type": "key", "key": "w", "down": false },)"
        << R"({ "frame": 380, "type": "key", "key": "a", "down": false }] })";
    return file;
}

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
    const HostRun run(data,
                      {"--frames", "700", "--press-start", "--input", WalkIntoTheLight(data)});
    ASSERT_EQ(run.ExitCode(), 0);
    const int attack = run.Find("debug: Guard: Guard attacks Player");
    ASSERT_GE(attack, 0) << "the guard detected the player and attacks";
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

    const int failed = run.Find("debug: Mission: failed", attack);
    ASSERT_GT(failed, attack);
    EXPECT_GT(run.Find("You Lost!", failed), failed);
    EXPECT_FALSE(run.Printed("You Win!"));
    EXPECT_FALSE(run.Printed("debug: Mission: complete"));
}

}  // namespace
