// Level_01's mission through the real program: walking north past the
// checkpoint into the exit zone wins the level; a player who stays put
// neither wins nor loses.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

// Holds the forward key from frame `from` to frame `to`.
std::string WalkForward(const DataFolder& data, int from, int to) {
    const std::string file = (data.Path() / "walk.json").string();
    std::ofstream(file) << R"({ "format": "stealth-input", "version": 1, "events": [
        { "frame": )" << from
                        << R"(, "type": "key", "key": "w", "down": true },
        { "frame": )" << to
                        << R"(, "type": "key", "key": "w", "down": false } ] })";
    return file;
}

TEST(MissionScenario, WalkingPastTheCheckpointIntoTheExitWinsLevelOne) {
    DataFolder data;
    const HostRun run(
        data, {"--frames", "1100", "--press-start", "--input", WalkForward(data, 100, 900)});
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

}  // namespace
