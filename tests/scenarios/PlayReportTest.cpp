// The closing account of a run tells what the guards noticed and how high
// the alert went, read from what the level wrote while it was played.

#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

TEST(PlayReport, TellsWhichGuardNoticedThePlayerAndHowHighTheAlertWent) {
    DataFolder data;
    // North-west into the light under the guard post's lamp, where the guard
    // "Guard" sees the player on its way south and shoots it dead.
    const HostRun run(data, {"--frames", "700", "--press-start", "--input",
                             scenario::ScenarioInput("careless_walk.json")});
    ASSERT_EQ(run.ExitCode(), 0);
    const int account = run.Find("What happened:");
    ASSERT_GE(account, 0);
    const int attack = run.FindContaining("  Guard attacks the player.", account);
    ASSERT_GT(attack, account) << "the guard's attack is a moment of the run";
    EXPECT_GT(run.FindContaining("  Guard shoots at Player (health ", attack), attack);
    EXPECT_GT(run.FindContaining("  Red alert: the alert level reaches 0.", attack), attack);
    const int noticed = run.Find("Noticed:", account);
    ASSERT_GT(noticed, attack) << "the summary follows the moments";
    EXPECT_EQ(run.Find("  Guard noticed the player, and attacked.", noticed), noticed + 1);
    EXPECT_LT(run.FindContaining("Guard 2 noticed", noticed), 0)
        << "the other guard noticed nothing";
    EXPECT_GT(
        run.FindStarting("Alert: highest pending level 1.00, 1 red alert(s), level ", noticed),
        noticed);
}

TEST(PlayReport, APlayerWhoStaysPutIsNoticedByNobody) {
    DataFolder data;
    const HostRun run(data, {"--frames", "450", "--press-start"});
    ASSERT_EQ(run.ExitCode(), 0);
    EXPECT_TRUE(run.Printed("Noticed: nobody noticed anything."));
    EXPECT_TRUE(
        run.Printed("Alert: highest pending level 0.00, 0 red alert(s), level 0.00 at "
                    "the end."));
}

TEST(PlayReport, ARunWithoutALevelHasNoSummaryOfIt) {
    DataFolder data;
    {
        const HostRun first(data, {"--frames", "60"});
        ASSERT_EQ(first.ExitCode(), 0);
    }
    const HostRun second(data, {"--frames", "90"});  // the main menu only
    ASSERT_EQ(second.ExitCode(), 0);
    EXPECT_TRUE(second.Printed("stealth: ran 90 frames headless; scenes loaded: MainMenu"));
    EXPECT_LT(second.FindStarting("Noticed:"), 0);
    EXPECT_LT(second.FindStarting("Alert: "), 0);
}

TEST(PlayReport, TheRecordedSneakIsNoticedByNobodyAndWins) {
    DataFolder data;
    const HostRun run(data, {"--frames", "1620", "--press-start", "--input",
                             std::string(STEALTH_CONTENT_DIR) + "/input/level_01_sneak.json"});
    ASSERT_EQ(run.ExitCode(), 0);
    const int won = run.FindContaining("  The level ends in a win.");
    ASSERT_GE(won, 0);
    EXPECT_GT(run.Find("Noticed: nobody noticed anything.", won), won);
    EXPECT_TRUE(run.Printed("Alert: highest pending level 0.00, 0 red alert(s)."))
        << "the level is gone at the end, so no final level is told";
}

}  // namespace
