// Hiding in Level_01's guard room through the real program, with recorded
// input files: a player that Guard 3 sees climbing into the locker beside its
// post is pulled out of it and then shot, and one that Guard 3 only hears
// hides out of its sight, is searched for and not found, and stays hidden
// when the search gives up and the guard goes back to its post. The guard's
// state lines, its shots, the run's account and the text of the digest of
// the end state tell what happened; each input file gives the same game
// twice.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace scenario {
namespace {

constexpr const char* kPostGuard = "Guard 3";
// Guard 3's post, and the guard room locker's slot and its way in and out (m).
constexpr float kPostX = 17.0f;
constexpr float kPostZ = -5.0f;
constexpr float kLockerX = 19.35f;
constexpr float kLockerZ = -7.0f;
constexpr float kDoorX = 18.35f;
constexpr float kDoorZ = -7.0f;

// The changes of `guard` at or after line `from`.
std::vector<StateChange> ChangesOf(const std::vector<StateChange>& changes,
                                   const std::string& guard, int from = 0) {
    std::vector<StateChange> of;
    for (const StateChange& change : changes) {
        if (change.guard == guard && change.line >= from) {
            of.push_back(change);
        }
    }
    return of;
}

// An AI agent's line of the digest's text: where it ended, its goal's class
// and its state.
struct AgentEnd {
    float x = 0;
    float z = 0;
    std::string goal;
    int state = -1;
};

std::optional<AgentEnd> AgentAtEnd(const std::string& digestText, const std::string& name) {
    static const std::regex pattern(
        R"(agent (.+) AIGuardController pos (-?[0-9.]+) -?[0-9.]+ (-?[0-9.]+) rot \S+ \S+ \S+ \S+ )"
        R"(goal (\S+) state (-?[0-9]+) (on|off))");
    std::istringstream lines(digestText);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, pattern) && m[1].str() == name) {
            return AgentEnd{std::stof(m[2].str()), std::stof(m[3].str()), m[4].str(),
                            std::stoi(m[5].str())};
        }
    }
    return std::nullopt;
}

float Distance(float x0, float z0, float x1, float z1) {
    return std::hypot(x1 - x0, z1 - z0);
}

// One run of Level_01 from the player's spawn with a committed input file.
struct Played {
    HostRun run;
    std::string endState;  // the digest's text
};

Played Play(const DataFolder& data, const std::string& input, int frames) {
    const std::string text = (data.Path() / "digest.txt").string();
    HostRun run(data, {"--scene", "Level_01", "--frames", std::to_string(frames), "--input",
                       ScenarioInput(input), "--digest-text", text});
    return Played{std::move(run), data.Read("digest.txt")};
}

// Guard 3's shots at the player that the run logged on lines from..to-1.
int ShotsAtPlayer(const HostRun& run, int from, int to) {
    int shots = 0;
    for (int i = from; i < to; ++i) {
        if (run.Line(i).starts_with(std::string("debug: Shot: ") + kPostGuard +
                                    " fires at Player")) {
            ++shots;
        }
    }
    return shots;
}

TEST(HidingScenario, APlayerSeenClimbingIntoTheLockerIsPulledOutAndShot) {
    // The player runs from the spawn through the yard's east doorway into the
    // guard room, behind Guard 3 while it dozes, and stops in the lamp's light
    // between the desk and the locker, in front of the guard. The guard
    // wakes, sees the player and attacks; half a second later, before the
    // first shot, the player climbs into the locker.
    const DataFolder data;
    const Played first = Play(data, "hide_in_sight.json", 1250);
    const HostRun& run = first.run;
    ASSERT_EQ(run.ExitCode(), 0);
    const auto changes = StateChanges(run);
    const auto attack = FirstChange(changes, kPostGuard, "Attack");
    ASSERT_TRUE(attack.has_value()) << "the guard sees the lit player";
    const auto extract = FirstChange(changes, kPostGuard, "ContainerExtractor", attack->line);
    ASSERT_TRUE(extract.has_value()) << "the guard saw the player hide and goes for the locker";
    EXPECT_LT(extract->time - attack->time, 1.0) << "at once";
    EXPECT_EQ(ShotsAtPlayer(run, 0, extract->line), 0) << "the player hid before any shot";
    const int going = run.Find("Иду доставать GoalAttack", attack->line);
    EXPECT_GT(going, attack->line) << "the extraction replaces the attack";

    // The hiding place is empty again once the guard has pulled the player
    // out: the guard's graph leaves the extraction, finds the player and shoots.
    const auto after = ChangesOf(changes, kPostGuard, extract->line + 1);
    ASSERT_FALSE(after.empty()) << "the extraction ends";
    EXPECT_NE(after.front().state, "ContainerExtractor");
    const auto again = FirstChange(changes, kPostGuard, "Attack", after.front().line);
    ASSERT_TRUE(again.has_value()) << "the guard attacks the player it pulled out";
    EXPECT_GE(ShotsAtPlayer(run, again->line, run.LineCount()), 2);
    const int lost = run.FindEnding("The level is lost.");
    ASSERT_GE(lost, 0);
    EXPECT_GT(lost, again->line);
    EXPECT_FALSE(run.Printed("You Win!"));

    const auto player = CharacterAtEnd(first.endState, "Player");
    ASSERT_TRUE(player.has_value()) << first.endState;
    EXPECT_EQ(player->flags, "DS--") << "dead out in the open, not hidden";
    EXPECT_LT(Distance(player->x, player->z, kDoorX, kDoorZ), 0.5f)
        << "where the locker put the player out";

    const DataFolder data2;
    const Played second = Play(data2, "hide_in_sight.json", 1250);
    EXPECT_EQ(second.run.Digest(), run.Digest()) << "the same input gives the same game";
    EXPECT_EQ(run.Digest().size(), 16u);
}

TEST(HidingScenario, APlayerHidingOutOfSightIsSearchedForButNotFound) {
    // The player runs into the dark guard room's south-west corner, fires a
    // shot into the wall once Guard 3 is awake, and walks east along the
    // south wall into the locker while the guard walks to the place of the
    // shot, out of its sight.
    const DataFolder data;
    const Played first = Play(data, "hide_unseen.json", 1700);
    const HostRun& run = first.run;
    ASSERT_EQ(run.ExitCode(), 0);
    const int heard = run.FindStarting(std::string("debug: Security: '") + kPostGuard +
                                       "' heard 'Player' over its threshold");
    ASSERT_GE(heard, 0) << "the guard hears the shot";
    const auto changes = StateChanges(run);
    const auto check = FirstChange(changes, kPostGuard, "Check", heard);
    ASSERT_TRUE(check.has_value()) << "the guard goes to see";
    const auto back = FirstChange(changes, kPostGuard, "Patrol", check->line);
    ASSERT_TRUE(back.has_value()) << "the search gives up";
    EXPECT_NEAR(back->time - check->time, 30.0, 1.0) << "after the guard's check duration";
    for (const StateChange& change : ChangesOf(changes, kPostGuard)) {
        EXPECT_TRUE(change.state == "Check" || change.state == "Patrol")
            << "the guard never saw the player: " << change.state << " at " << change.time;
    }
    EXPECT_LT(run.FindStarting("Иду доставать"), 0);
    EXPECT_EQ(ShotsAtPlayer(run, 0, run.LineCount()), 0);
    EXPECT_LT(run.FindEnding("The level is lost."), 0);
    EXPECT_FALSE(run.Printed("debug: Mission: failed"));

    const auto player = CharacterAtEnd(first.endState, "Player");
    ASSERT_TRUE(player.has_value()) << first.endState;
    EXPECT_EQ(player->flags, "--H-") << "still hidden";
    EXPECT_FLOAT_EQ(player->health, 20.0f);
    EXPECT_LT(Distance(player->x, player->z, kLockerX, kLockerZ), 0.1f) << "in the locker";
    const auto guard = AgentAtEnd(first.endState, kPostGuard);
    ASSERT_TRUE(guard.has_value()) << first.endState;
    EXPECT_EQ(guard->goal, "GStand");
    EXPECT_EQ(guard->state, 3);
    EXPECT_LT(Distance(guard->x, guard->z, kPostX, kPostZ), 0.5f) << "back at its post";

    const DataFolder data2;
    const Played second = Play(data2, "hide_unseen.json", 1700);
    EXPECT_EQ(second.run.Digest(), run.Digest()) << "the same input gives the same game";
    EXPECT_EQ(run.Digest().size(), 16u);
}

}  // namespace
}  // namespace scenario
