// The player's steps make noise that the guards hear: running carries
// farther than walking.

#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

int Hearings(const HostRun& run, const std::string& guard) {
    int count = 0;
    const std::string prefix = "debug: Security: '" + guard + "' heard 'Player' ";
    for (int i = 0; i < run.LineCount(); ++i) {
        count += run.Line(i).starts_with(prefix) ? 1 : 0;
    }
    return count;
}

TEST(StepNoiseScenario, TheGuardsHearThePlayerRunButNotWalkTheSameWay) {
    // West from the spawn into the south-west corner, then east again as the
    // first guard reaches the south end of its route, about 4 m away; no
    // shot, so only the steps can be heard.
    DataFolder running;
    const HostRun run(running, {"--scene", "Level_01", "--frames", "720", "--input",
                                scenario::WriteKeyHolds(running, "run.json",
                                                        {{"left shift", 5, 155},
                                                         {"left", 5, 155},
                                                         {"left shift", 590, 650},
                                                         {"right", 590, 650}})});
    ASSERT_EQ(run.ExitCode(), 0);
    EXPECT_LT(run.FindStarting("debug: Shot: "), 0);
    EXPECT_GT(Hearings(run, "Guard"), 0) << "running steps carry to the guard";

    DataFolder walking;
    const HostRun walk(walking, {"--scene", "Level_01", "--frames", "720", "--input",
                                 scenario::WriteKeyHolds(walking, "walk.json",
                                                         {{"left", 5, 155}, {"right", 590, 650}})});
    ASSERT_EQ(walk.ExitCode(), 0);
    EXPECT_EQ(Hearings(walk, "Guard"), 0) << "walking steps stay within a few metres";
}

}  // namespace
