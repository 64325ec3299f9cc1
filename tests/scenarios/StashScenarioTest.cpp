// A guard taken down from behind in the real program: the player knocks it
// out unseen, carries the body to a stash container and puts it in, and no
// guard finds it; the same body left lying in a guard's path is found. The
// committed input files hold the player's keys; the run's log, its closing
// report and the digest text of its end state tell what happened.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace scenario {
namespace {

constexpr const char* kDigestText = "digest.txt";

HostRun RunLevel(const DataFolder& data, const std::string& input, int frames) {
    return HostRun(data,
                   {"--scene", "Level_01", "--frames", std::to_string(frames), "--input",
                    ScenarioInput(input), "--digest-text", (data.Path() / kDigestText).string()});
}

// The first change of `guard` to `state` after line `from`.
std::optional<StateChange> ChangeAfter(const std::vector<StateChange>& changes,
                                       const std::string& guard, const std::string& state,
                                       int from = -1) {
    for (const StateChange& change : changes) {
        if (change.guard == guard && change.state == state && change.line > from) {
            return change;
        }
    }
    return std::nullopt;
}

// The time of a "Patrol: NAME reached point N of 'ROUTE' at T s" line.
double ReachedAt(const std::string& line) {
    static const std::regex pattern(R"(.* at ([0-9.]+) s$)");
    std::smatch m;
    return std::regex_match(line, m, pattern) ? std::stod(m[1].str()) : -1.0;
}

constexpr const char* kTaken = "Guard 3";
// A guard's spoken reaction to a body, after its name.
constexpr const char* kBodyPhrase = R"( says "check_body")";
constexpr const char* kPasser = "Guard 2";
// Guard 2's second point is the guard room's wake-up volume: Guard 3 stands
// awake at its post from then on.
constexpr const char* kWakeUp = "debug: Patrol: Guard 2 reached point 1 of 'Patrol route B' at ";
// Guard 2's next point: its walk there passes the guard room's doorway.
constexpr const char* kPassedDoorway =
    "debug: Patrol: Guard 2 reached point 2 of 'Patrol route B' at ";
constexpr int kFrames = 1980;  // 66 s: Guard 2 walks past the guard room twice

// Both runs start alike: the player slips into the dark guard room before
// Guard 2 comes south, waits behind Guard 3 until it is awake, takes it down
// from behind and picks the body up.
// Checks what both runs share and returns Guard 3's death.
std::optional<StateChange> CheckTakeDown(const HostRun& run) {
    EXPECT_EQ(run.ExitCode(), 0);
    const auto changes = StateChanges(run);
    const auto death = ChangeAfter(changes, kTaken, "Dead");
    EXPECT_TRUE(death.has_value()) << "the player takes Guard 3 down";
    const int awake = run.FindStarting(kWakeUp);
    EXPECT_GE(awake, 0);
    if (!death || awake < 0) {
        return std::nullopt;
    }
    EXPECT_GT(death->time, ReachedAt(run.Line(awake))) << "Guard 3 was awake at its post";
    EXPECT_LT(death->time, 20.0);
    for (const char* state : {"Attack", "EnemyFind"}) {
        for (const char* guard : {"Guard", kPasser, kTaken}) {
            EXPECT_FALSE(ChangeAfter(changes, guard, state).has_value())
                << guard << " never " << state << ": the player stays unseen";
        }
    }
    EXPECT_FALSE(ChangeAfter(changes, kTaken, "Check").has_value())
        << "Guard 3 neither heard nor felt the player coming";
    EXPECT_LT(run.FindStarting("debug: Camera: 'Camera NE' detects"), 0);
    EXPECT_LT(run.FindEnding("The level is lost."), 0);
    EXPECT_GE(run.FindStarting("stealth: digest "), 0);
    const int end = run.FindStarting("In the end, after ");
    EXPECT_GE(end, 0);
    if (end >= 0) {
        EXPECT_NE(run.Line(end).find("Level_01 open"), std::string::npos) << run.Line(end);
        EXPECT_TRUE(run.Line(end).ends_with(" 0 error(s).")) << run.Line(end);
    }
    return death;
}

TEST(StashScenario, AGuardTakenDownUnseenAndStashedIsNeverFound) {
    // After the take-down the player carries the body north to the guard
    // room's nook and puts it in, runs back to the yard and hides in the
    // locker by the guard room's doorway, in reach of Guard 2's senses as it
    // walks its round past the doorway again.
    const DataFolder data;
    const HostRun run = RunLevel(data, "stash_unseen.json", kFrames);
    const auto death = CheckTakeDown(run);
    ASSERT_TRUE(death.has_value());
    const auto changes = StateChanges(run);
    for (const char* guard : {"Guard", kPasser}) {
        EXPECT_FALSE(ChangeAfter(changes, guard, "Check", death->line).has_value())
            << guard << " finds nothing to check";
    }
    EXPECT_LT(run.FindContaining(kBodyPhrase), 0) << "nobody speaks of a body";
    EXPECT_LT(run.FindStarting("debug: Security: red alert on"), 0);
    // Guard 2 walked its round on past the guard room's doorway after the
    // stash (a little after 30 s), the second time it did.
    double lastPassed = -1.0;
    for (int at = 0; (at = run.FindStarting(kPassedDoorway, at)) >= 0; ++at) {
        lastPassed = ReachedAt(run.Line(at));
    }
    EXPECT_GT(lastPassed, 55.0);

    const auto body = CharacterAtEnd(data.Read(kDigestText), kTaken);
    ASSERT_TRUE(body.has_value()) << data.Read(kDigestText);
    EXPECT_EQ(body->flags, "DSH-") << "dead and hidden in the nook";
    EXPECT_NEAR(body->x, 15.5, 0.05);
    EXPECT_NEAR(body->z, -0.85, 0.05);
    EXPECT_NE(data.Read(kDigestText).find("\nalert 0.0000\n"), std::string::npos)
        << "the level's alert never rose";
}

TEST(StashScenario, TheSameBodyLeftInAGuardsWayIsFound) {
    // The same take-down; the player carries the body west through the
    // doorway instead and leaves it in the yard on the leg of Guard 2's
    // round after the doorway, then hides in the same locker.
    const DataFolder data;
    const HostRun run = RunLevel(data, "stash_body_found.json", kFrames);
    const auto death = CheckTakeDown(run);
    ASSERT_TRUE(death.has_value());
    const int reaction = run.FindContaining(std::string("Guard 2") + kBodyPhrase);
    ASSERT_GE(reaction, 0) << "Guard 2 speaks of the body";
    EXPECT_GT(reaction, death->line);
    const auto changes = StateChanges(run);
    const auto check = ChangeAfter(changes, kPasser, "Check", death->line);
    ASSERT_TRUE(check.has_value()) << "Guard 2 goes to check the body";
    EXPECT_GT(check->time, 55.0) << "on its second walk past the doorway";
    EXPECT_GE(run.FindStarting("debug: Security: red alert on", reaction), 0)
        << "the murder raises the level's alert";

    const auto body = CharacterAtEnd(data.Read(kDigestText), kTaken);
    ASSERT_TRUE(body.has_value()) << data.Read(kDigestText);
    EXPECT_EQ(body->flags, "DS--") << "dead, lying in the open";
    const auto finder = CharacterAtEnd(data.Read(kDigestText), kPasser);
    ASSERT_TRUE(finder.has_value());
    EXPECT_LT(std::hypot(finder->x - body->x, finder->z - body->z), 1.0)
        << "Guard 2 went to the body";
}

}  // namespace
}  // namespace scenario
