// Level_01's devices through the real program, from committed input files:
// the turret in the north-east corner deploys and fires only while the alert
// is at its threshold; the camera's sighting adds to the pending alert; the
// drone circles its post whatever the player does, the same way in every
// run; a guard shot dead leaves a pool of blood, and the player walking
// through it leaves bloody footprints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

// The walk of the terminal's playthrough: three crossings of the laser raise
// a red alert, then the player stands in the north-east corner, in the
// turret's reach and the camera's view.
constexpr const char* kAlarmWalk = "terminal_before.json";

// One line of the turret's account, in the order printed.
struct TurretEvent {
    enum Kind { kDeploys, kRetracts, kHits } kind = kHits;
    float value = 0;  // the alert level (deploys, retracts) or the player's health (hits)
};

std::vector<TurretEvent> TurretEvents(const HostRun& run) {
    static const std::regex deploy(
        R"(^debug: Turret: 'Turret' (deploys|retracts) at alert ([0-9.]+), [0-9.]+ s$)");
    static const std::regex hit(
        R"(^debug: Turret: 'Turret' hits 'Player': health (-?[0-9.]+), .*)");
    std::vector<TurretEvent> events;
    for (int i = 0; i < run.LineCount(); ++i) {
        std::smatch m;
        if (std::regex_match(run.Line(i), m, deploy)) {
            events.push_back({m[1] == "deploys" ? TurretEvent::kDeploys : TurretEvent::kRetracts,
                              std::stof(m[2].str())});
        } else if (std::regex_match(run.Line(i), m, hit)) {
            events.push_back({TurretEvent::kHits, std::stof(m[1].str())});
        }
    }
    return events;
}

TEST(DevicesScenario, TheTurretDeploysAndFiresAtThePlayerOnlyWhileTheAlertIsAtItsThreshold) {
    DataFolder data;
    const std::string digest = (data.Path() / "digest.txt").string();
    const HostRun run(data, {"--frames", "1200", "--press-start", "--input",
                             scenario::ScenarioInput(kAlarmWalk), "--digest-text", digest});
    ASSERT_EQ(run.ExitCode(), 0);
    const int deployed = run.FindStarting("debug: Turret: 'Turret' deploys");
    ASSERT_GT(deployed, run.FindStarting("debug: Laser: 'Laser' crossed by 'Player'"))
        << "the turret stays retracted until the alert rises";

    const std::vector<TurretEvent> events = TurretEvents(run);
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(events.front().kind, TurretEvent::kDeploys) << "no shot before it deployed";
    bool deployedNow = false;
    std::vector<float> health;
    for (const TurretEvent& event : events) {
        switch (event.kind) {
            case TurretEvent::kDeploys:
                EXPECT_FALSE(deployedNow);
                EXPECT_GE(event.value, 0.690F) << "deployed within 0.01 of the threshold 0.7";
                deployedNow = true;
                break;
            case TurretEvent::kRetracts:
                EXPECT_TRUE(deployedNow);
                EXPECT_LT(event.value, 0.690F);
                deployedNow = false;
                break;
            case TurretEvent::kHits:
                EXPECT_TRUE(deployedNow) << "a retracted turret fired";
                health.push_back(event.value);
                break;
        }
    }
    ASSERT_GE(health.size(), 3u) << "the deployed turret fires at the player in its reach";
    EXPECT_EQ(health.front(), 18.0F) << "each of its shots takes its damage, 2, off 20";
    for (std::size_t i = 1; i < health.size(); ++i) {
        EXPECT_EQ(health[i], health[i - 1] - 2.0F) << "hit " << i;
    }
    float healthAtEnd = 0;
    const std::string player = scenario::DigestLine(data, "digest.txt", "character Player ");
    ASSERT_EQ(
        std::sscanf(player.c_str(),
                    "character Player pos %*f %*f %*f rot %*f %*f %*f %*f health %f", &healthAtEnd),
        1)
        << player;
    EXPECT_EQ(healthAtEnd, health.back()) << "the turret's hits are what the player lost";
}

TEST(DevicesScenario, ACameraThatSeesThePlayerRaisesTheAlert) {
    DataFolder data;
    const HostRun run(data, {"--frames", "1200", "--press-start", "--input",
                             scenario::ScenarioInput(kAlarmWalk)});
    ASSERT_EQ(run.ExitCode(), 0);
    const int seen =
        run.FindStarting("debug: Camera: 'Camera NE' detects 'Player'; pending alert ");
    ASSERT_GE(seen, 0);
    float before = -1;
    float after = -1;
    ASSERT_EQ(std::sscanf(run.Line(seen).c_str(),
                          "debug: Camera: 'Camera NE' detects 'Player'; pending alert %f -> %f",
                          &before, &after),
              2)
        << run.Line(seen);
    EXPECT_GE(before, 0.0F);
    EXPECT_GT(after, before) << "its sight pass adds to the pending alert";
}

struct DroneRun {
    const char* frames;
    std::vector<std::string> extra;
};

// The drone's position in a run's end state.
bool DronePlace(const DataFolder& data, float& x, float& y, float& z) {
    const std::string line = scenario::DigestLine(data, "digest.txt", "agent Drone ");
    return std::sscanf(line.c_str(),
                       "agent Drone Ostrel::AI::Controller::AIDronController pos %f %f %f", &x, &y,
                       &z) == 3;
}

TEST(DevicesScenario, TheDroneCirclesItsPostInEveryRun) {
    // The post at (-5.5, 1, -4.5): the circle of 4 m round its foot, 0.5 m
    // above the floor mark 0.1 m high.
    constexpr float kPostX = -5.5F;
    constexpr float kPostZ = -4.5F;
    const std::vector<DroneRun> runs = {
        {"300", {}}, {"600", {}}, {"900", {}}, {"900", {"--random-input", "7"}}};
    std::vector<float> angles;
    float farthest = 0;
    std::string digestAt600;
    for (const DroneRun& entry : runs) {
        DataFolder data;
        std::vector<std::string> args = {"--frames", entry.frames, "--press-start", "--digest-text",
                                         (data.Path() / "digest.txt").string()};
        args.insert(args.end(), entry.extra.begin(), entry.extra.end());
        const HostRun run(data, args);
        ASSERT_EQ(run.ExitCode(), 0);
        float x = 0;
        float y = 0;
        float z = 0;
        ASSERT_TRUE(DronePlace(data, x, y, z)) << entry.frames;
        const float off = std::hypot(x - kPostX, z - kPostZ);
        EXPECT_LE(off, 4.0F + 1e-3F) << "within its circle after " << entry.frames << " frames";
        EXPECT_GT(y, 0.5F);
        EXPECT_LE(y, 1.0F + 1e-3F);
        farthest = std::max(farthest, off);
        angles.push_back(std::atan2(z - kPostZ, x - kPostX));
        const int digest = run.FindStarting("stealth: digest ");
        if (std::string(entry.frames) == "600" && entry.extra.empty() && digest >= 0) {
            digestAt600 = run.Line(digest);
        }
    }
    EXPECT_GT(farthest, 3.5F) << "it flies out to its circle";
    EXPECT_GT(std::fabs(angles[1] - angles[0]) + std::fabs(angles[2] - angles[1]), 0.5F)
        << "it moves round its post";

    // The same run again ends in the same state.
    DataFolder data;
    const HostRun again(data, {"--frames", "600", "--press-start"});
    ASSERT_EQ(again.ExitCode(), 0);
    const int line = again.FindStarting("stealth: digest ");
    ASSERT_GE(line, 0);
    EXPECT_FALSE(digestAt600.empty());
    EXPECT_EQ(again.Line(line), digestAt600);
}

// Where a blood line puts its mark: "... at (X, Y, Z)".
struct Mark {
    float x = 0;
    float z = 0;
    int toCome = -1;  // footprints: how many are still due
};

std::vector<Mark> Marks(const HostRun& run, const std::string& prefix) {
    std::vector<Mark> marks;
    for (int i = run.FindStarting(prefix); i >= 0; i = run.FindStarting(prefix, i + 1)) {
        Mark mark;
        const std::string rest = run.Line(i).substr(prefix.size());
        if (std::sscanf(rest.c_str(), " at (%f, %*f, %f); %d to come", &mark.x, &mark.z,
                        &mark.toCome) >= 2) {
            marks.push_back(mark);
        }
    }
    return marks;
}

TEST(DevicesScenario, AKilledGuardLeavesBloodAndThePlayerWalkingThroughItLeavesFootprints) {
    DataFolder data;
    // The player waits at its spawn while the guard on route A walks its
    // first round, goes west, shoots the guard at the south end of its
    // route from behind, then walks west through the pool and north.
    const HostRun run(data, {"--frames", "2130", "--press-start", "--input",
                             scenario::ScenarioInput("devices_blood.json")});
    ASSERT_EQ(run.ExitCode(), 0);
    const int dead = run.FindStarting("debug: Guard state: Guard is Dead at ");
    ASSERT_GE(dead, 0) << "the player's shots kill the guard";
    const std::vector<Mark> pools = Marks(run, "debug: Blood: pool of 'Guard'");
    ASSERT_EQ(pools.size(), 1u) << "one pool under the body";
    const int pool = run.FindStarting("debug: Blood: pool of 'Guard'");
    EXPECT_GT(pool, dead) << "once its fall has ended";
    EXPECT_EQ(run.FindStarting("debug: Blood: pool of 'Player'"), -1);

    const std::vector<Mark> prints = Marks(run, "debug: Blood: footprint of 'Player'");
    ASSERT_GE(prints.size(), 3u) << "the player's steps out of the pool are bloody";
    EXPECT_GT(run.FindStarting("debug: Blood: footprint of 'Player'"), pool);
    EXPECT_EQ(run.FindStarting("debug: Blood: footprint of 'Guard"), -1);
    EXPECT_LT(std::hypot(prints.front().x - pools.front().x, prints.front().z - pools.front().z),
              1.5F)
        << "the first print is beside the pool";
    // Entering or leaving the pool gives 10 prints to leave; each step uses one.
    EXPECT_EQ(prints.front().toCome, 9);
    for (std::size_t i = 1; i < prints.size(); ++i) {
        EXPECT_TRUE(prints[i].toCome == prints[i - 1].toCome - 1 || prints[i].toCome == 9)
            << "print " << i << " with " << prints[i].toCome << " to come";
    }
    EXPECT_FALSE(run.Printed("debug: Mission: failed"));
}

}  // namespace
