// Level_01's mission through the real program: walking past the checkpoint
// into the exit zone wins the level; the player's death loses it; a player
// who stays put neither wins nor loses; continuing after the checkpoint puts
// the player and the mission back where the checkpoint was written.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

using Hold = scenario::KeyHold;

std::string Walk(const DataFolder& data, std::initializer_list<Hold> holds) {
    return scenario::WriteKeyHolds(data, "walk.json", holds);
}

TEST(MissionScenario, WalkingPastTheCheckpointIntoTheExitWinsLevelOne) {
    DataFolder data;
    // Running north through the checkpoint, east and south round the locker
    // through the yard's east doorway into the guard room while its guard
    // dozes; walking behind it north into the east hall, running east and
    // north into the exit room's exit zone.
    const HostRun run(data, {"--frames", "1600", "--press-start", "--input",
                             Walk(data, {{"left shift", 60, 490},
                                         {"w", 60, 185},
                                         {"d", 185, 290},
                                         {"s", 290, 350},
                                         {"d", 350, 458},
                                         {"s", 458, 490},
                                         {"w", 520, 1000},
                                         {"left shift", 915, 1480},
                                         {"d", 1000, 1205},
                                         {"w", 1205, 1480}})});
    ASSERT_EQ(run.ExitCode(), 0);
    const int checkpoint = run.Find("debug: CheckPointZone: checkpoint reached");
    const int complete = run.Find("debug: Mission: complete", checkpoint);
    const int win = run.Find("You Win!", complete);
    ASSERT_GE(checkpoint, 0);
    ASSERT_GT(complete, checkpoint);
    ASSERT_GT(win, complete);
    EXPECT_EQ(run.Find("debug: CheckPointZone: checkpoint reached", checkpoint + 1), -1)
        << "the checkpoint saves once";
    EXPECT_FALSE(run.Printed("You Lost!"));
    EXPECT_FALSE(data.Read("progress.data").empty());
    EXPECT_TRUE(data.Read("save_1.data").empty()) << "a won level's checkpoint is deleted";
}

TEST(MissionScenario, APlayerWhoStaysPutNeitherWinsNorLoses) {
    DataFolder data;
    const HostRun run(data, {"--frames", "600", "--press-start"});
    ASSERT_EQ(run.ExitCode(), 0);
    EXPECT_FALSE(run.Printed("debug: Mission: complete"));
    EXPECT_FALSE(run.Printed("debug: Mission: failed"));
    EXPECT_FALSE(run.Printed("You Win!"));
    EXPECT_FALSE(run.Printed("You Lost!"));
    EXPECT_TRUE(run.Printed("stealth: ran 600 frames headless; scenes loaded: Level_01"));
}

TEST(MissionScenario, ThePlayersDeathLosesLevelOne) {
    DataFolder data;
    const HostRun run(data, {"--frames", "300", "--press-start", "--dev-kill", "1"});
    ASSERT_EQ(run.ExitCode(), 0);
    const int failed = run.Find("debug: Mission: failed");
    ASSERT_GE(failed, 0);
    EXPECT_GT(run.Find("You Lost!", failed), failed);
    EXPECT_FALSE(run.Printed("debug: Mission: complete"));
    EXPECT_FALSE(run.Printed("You Win!"));
}

TEST(MissionScenario, ContinuingAfterTheCheckpointResumesTheMissionThere) {
    DataFolder data;
    {
        // North from the spawn (z = -8) through the checkpoint zone (z = -2),
        // and on; the run ends before the exit.
        const HostRun first(
            data, {"--frames", "500", "--press-start", "--input", Walk(data, {{"w", 100, 430}})});
        ASSERT_EQ(first.ExitCode(), 0);
        ASSERT_TRUE(first.Printed("debug: CheckPointZone: checkpoint reached"));
        float x = 0;
        float z = 0;
        ASSERT_TRUE(first.EndPlace(x, z));
        ASSERT_GT(z, 0.0F) << "the first run walked on past the checkpoint";
    }
    {
        // The second launch opens the main menu; continuing restores the
        // checkpoint: the player stands where it was written, the mission's
        // tasks are current again and the used checkpoint does not save anew.
        const HostRun second(data, {"--frames", "300", "--press-start", "--continue"});
        ASSERT_EQ(second.ExitCode(), 0);
        EXPECT_TRUE(second.Printed("debug: Host: continues level 1 from its checkpoint"));
        EXPECT_TRUE(second.Printed("debug: Level: mission state restored, 2 task(s) current"));
        EXPECT_FALSE(second.Printed("debug: CheckPointZone: checkpoint reached"));
        EXPECT_FALSE(second.Printed("debug: Mission: complete"));
        float x = 0;
        float z = 0;
        ASSERT_TRUE(second.EndPlace(x, z));
        EXPECT_NEAR(z, -2.0F, 1.0F) << "at the checkpoint zone";
        EXPECT_NEAR(x, 0.0F, 3.0F);
    }
    {
        // From there, east and south round the locker into the guard room,
        // behind its guard into the east hall and on into the exit zone.
        const HostRun third(data, {"--frames", "1600", "--press-start", "--continue", "--input",
                                   Walk(data, {{"left shift", 150, 462},
                                               {"d", 150, 255},
                                               {"s", 255, 305},
                                               {"d", 305, 432},
                                               {"s", 432, 462},
                                               {"w", 520, 1000},
                                               {"left shift", 915, 1480},
                                               {"d", 1000, 1205},
                                               {"w", 1205, 1480}})});
        ASSERT_EQ(third.ExitCode(), 0);
        EXPECT_FALSE(third.Printed("debug: CheckPointZone: checkpoint reached"));
        EXPECT_TRUE(third.Printed("You Win!"));
        EXPECT_TRUE(data.Read("save_1.data").empty()) << "a won level's checkpoint is deleted";
    }
}

// The end state's player: "health H ... flags F" of its digest line.
struct PlayerState {
    float x = 0;
    float z = 0;
    float health = 0;
    std::string flags;
};

bool ReadPlayer(const DataFolder& data, const std::string& digest, PlayerState& player) {
    const std::string line = scenario::DigestLine(data, digest, "character Player ");
    char flags[8] = {};
    const bool read =
        std::sscanf(line.c_str(),
                    "character Player pos %f %*f %f rot %*f %*f %*f %*f health %f armor %*f "
                    "flags %7s",
                    &player.x, &player.z, &player.health, flags) == 4;
    player.flags = flags;
    return read;
}

TEST(MissionScenario, AfterALossTheLevelContinuesFromItsCheckpointWithTheMissionResumed) {
    DataFolder data;
    {
        // North through the checkpoint zone, then west into the light of the
        // guard post, where the guard on route A sees the player and shoots it.
        const HostRun lost(data, {"--frames", "1000", "--press-start", "--input",
                                  scenario::ScenarioInput("checkpoint_then_shot.json"),
                                  "--digest-text", (data.Path() / "lost.txt").string()});
        ASSERT_EQ(lost.ExitCode(), 0);
        const int reached = lost.Find("debug: CheckPointZone: checkpoint reached");
        const int written = lost.FindStarting("debug: Save manager: checkpoint of level 1 written");
        const int died =
            lost.Find("debug: Level driver: the level ends in a loss (the player died)");
        ASSERT_GE(reached, 0);
        EXPECT_GT(lost.Find("debug: Notification: \"Checkpoint reached\""), reached);
        ASSERT_GT(written, reached);
        ASSERT_GT(died, written) << "the player died after the checkpoint was written";
        EXPECT_GT(lost.Find("debug: Mission: failed"), died);
        EXPECT_GT(lost.Find("You Lost!"), died);
        EXPECT_FALSE(data.Read("save_1.data").empty()) << "a lost level keeps its checkpoint";
        EXPECT_EQ(scenario::DigestLine(data, "lost.txt", "mission ").rfind("mission lose ", 0), 0u);
    }
    // Continuing opens the level at the checkpoint as it was written: the
    // player alive there, both tasks current again, nothing said anew; and
    // from there the level plays on (east, away from the guard) without
    // ending, its checkpoint kept.
    const HostRun resumed(data, {"--frames", "450", "--press-start", "--continue", "--input",
                                 scenario::ScenarioInput("checkpoint_continue.json"),
                                 "--digest-text", (data.Path() / "resumed.txt").string()});
    ASSERT_EQ(resumed.ExitCode(), 0);
    EXPECT_TRUE(resumed.Printed("debug: Host: continues level 1 from its checkpoint"));
    EXPECT_TRUE(resumed.Printed("debug: Level: mission state restored, 2 task(s) current"));
    EXPECT_EQ(resumed.FindStarting("debug: Notification: "), -1)
        << "neither the checkpoint's nor the failure's notification comes again";
    EXPECT_FALSE(resumed.Printed("debug: CheckPointZone: checkpoint reached"));
    EXPECT_FALSE(resumed.Printed("debug: Mission: failed"));
    EXPECT_FALSE(resumed.Printed("debug: Mission: complete"));
    EXPECT_FALSE(resumed.Printed("You Lost!"));
    EXPECT_EQ(scenario::DigestLine(data, "resumed.txt", "mission "),
              "mission game current 1:TaskState 2:TaskState tasks 1/c/2/0 2/c/2/0 objectives 000")
        << "the mission runs with both tasks current, the failed one among them";
    PlayerState player;
    ASSERT_TRUE(ReadPlayer(data, "resumed.txt", player));
    EXPECT_EQ(player.flags, "----") << "alive, not stunned, hidden or fighting";
    EXPECT_EQ(player.health, 20.0F) << "the health it had at the checkpoint";
    EXPECT_NEAR(player.z, -2.5F, 1.0F) << "by the checkpoint zone";
    EXPECT_GT(player.x, 2.0F) << "and walked on east from it";
    EXPECT_FALSE(data.Read("save_1.data").empty()) << "the checkpoint is kept";

    // Continued once more, the level is won from the checkpoint: east into
    // the guard room while its guard dozes, north through the east hall and
    // into the exit room.
    const HostRun won(data, {"--frames", "1700", "--press-start", "--continue", "--input",
                             scenario::ScenarioInput("checkpoint_win.json")});
    ASSERT_EQ(won.ExitCode(), 0);
    EXPECT_TRUE(won.Printed("debug: Level: mission state restored, 2 task(s) current"));
    const int complete = won.Find("debug: Mission: complete");
    ASSERT_GE(complete, 0);
    EXPECT_GT(won.Find("You Win!", complete), complete);
    EXPECT_FALSE(won.Printed("debug: Mission: failed"));
    EXPECT_TRUE(data.Read("save_1.data").empty()) << "a won level's checkpoint is deleted";
}

TEST(MissionScenario, ContinuingWithoutACheckpointStaysInTheMainMenu) {
    DataFolder data;
    {
        const HostRun first(data, {"--frames", "60"});
        ASSERT_EQ(first.ExitCode(), 0);
    }
    const HostRun second(data, {"--frames", "120", "--continue"});
    ASSERT_EQ(second.ExitCode(), 0);
    EXPECT_TRUE(second.Printed("warning: Host: there is no checkpoint to continue from"));
    EXPECT_TRUE(second.Printed("stealth: ran 120 frames headless; scenes loaded: MainMenu"));
}

}  // namespace
