// Level_01's mission through the real program: walking past the checkpoint
// into the exit zone wins the level; a player who stays put
// neither wins nor loses.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

struct Hold {
    const char* key;
    int from;  // frame pressed
    int to;    // frame released
};

// An input file that holds each key over its frames.
std::string Walk(const DataFolder& data, std::initializer_list<Hold> holds) {
    const std::string file = (data.Path() / "walk.json").string();
    std::ofstream out(file);
    out << R"({ "format": "stealth-input", "version": 1, "events": [)";
    const char* separator = "";
    for (const Hold& hold : holds) {
        out << separator << R"({ "frame": )" << hold.from << R"(, "type": "key", "key": ")"
            << hold.key << R"(", "down": true }, { "frame": )" << hold.to
            << R"(, "type": "key", "key": ")" << hold.key << R"(", "down": false })";
        separator = ", ";
    }
    out << "] }";
    return file;
}

TEST(MissionScenario, WalkingPastTheCheckpointIntoTheExitWinsLevelOne) {
    DataFolder data;
    // North through the checkpoint to the door, west past its wall, north
    // into the exit zone.
    const HostRun run(data, {"--frames", "1300", "--press-start", "--input",
                             Walk(data, {{"w", 100, 430}, {"a", 431, 700}, {"w", 701, 1150}})});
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
