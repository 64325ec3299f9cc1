// What the real program refuses to start with, and the failed level load,
// from the outside: exit codes, the messages, the run's own account.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace scenario {
namespace {

// Values that would silently stand for something else: the user's own data
// folder, the boot scene, a mission that ends at once or never.
TEST(Refusals, ACommandLineValueThatWouldStandForSomethingElseIsRefused) {
    // The numeric cases fail for different reasons. Standard float parsing accepts nan and inf as
    // numbers, so only a finiteness check stops them; -1 is finite but below zero; and 1s begins
    // with a valid number, so it is refused only if the whole text has to be one.
    const struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--data", ""}, "stealth: --data needs a value, not an empty one"},
        {{"--scene", ""}, "stealth: --scene needs a value, not an empty one"},
        {{"--content", ""}, "stealth: --content needs a value, not an empty one"},
        {{"--input", ""}, "stealth: --input needs a value, not an empty one"},
        {{"--dev-end", "win@nan"},
         "stealth: --dev-end needs win or lose, optionally @SECONDS (finite, >= 0), not "
         "'win@nan'"},
        {{"--dev-end", "win@inf"},
         "stealth: --dev-end needs win or lose, optionally @SECONDS (finite, >= 0), not "
         "'win@inf'"},
        {{"--dev-end", "lose@-1"},
         "stealth: --dev-end needs win or lose, optionally @SECONDS (finite, >= 0), not "
         "'lose@-1'"},
        {{"--dev-kill", "nan"}, "stealth: --dev-kill needs SECONDS (finite, >= 0), not 'nan'"},
        {{"--dev-kill", "-1"}, "stealth: --dev-kill needs SECONDS (finite, >= 0), not '-1'"},
        {{"--dev-kill", "1s"}, "stealth: --dev-kill needs SECONDS (finite, >= 0), not '1s'"},
    };
    for (const Case& c : cases) {
        // The cases share the same expectations, so the trace adds the expected message to a
        // failure to show which case it came from.
        SCOPED_TRACE(c.message);
        // A new folder for each case keeps the emptiness check below from seeing files of an
        // earlier case.
        DataFolder data;
        std::vector<std::string> args = {"--frames", "3", "--press-start"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostRun run(data, args);
        // Exit code 2 marks a refused command line; the runs that start, even the one with a
        // failed level load, end with 0.
        EXPECT_EQ(run.ExitCode(), 2);
        EXPECT_TRUE(run.Printed(c.message));
        EXPECT_FALSE(run.Printed("What happened:")) << "the game did not start";
        EXPECT_TRUE(std::filesystem::is_empty(data.Path())) << "nothing was written";
    }
}

// The counterpart to the refusals: a finite time of zero or more passes the same option. At 30
// frames a second, 200 frames last about 6.7 s, which leaves ample room for an end at 0.5 s.
TEST(Refusals, AGoodDevEndStillEndsTheMission) {
    DataFolder data;
    const HostRun run(data, {"--frames", "200", "--press-start", "--dev-end", "win@0.5"});
    ASSERT_EQ(run.ExitCode(), 0);
    EXPECT_TRUE(run.Printed("debug: Mission: complete"));
}

// The demo content in a folder of the test's, with its level scene broken.
class BrokenLevelContent : public test_support::TempFolder {
public:
    BrokenLevelContent() : TempFolder("broken-level") {
        // The copy has to come before the broken scene is written: without an overwrite option,
        // copying onto an existing file is an error.
        std::filesystem::copy(STEALTH_CONTENT_DIR, Path(),
                              std::filesystem::copy_options::recursive);
        // The text stops inside the first object, so it is a JSON syntax error and not a valid
        // level that lacks something.
        Write("scenes/Level_01.json", R"({"version": 1, "objects": [{"id": 1, )");
    }
};

TEST(FailedLevelLoad, TheGameFallsBackToTheMainMenuAndTheAccountSaysSo) {
    const BrokenLevelContent content;
    DataFolder data;
    const HostRun run(data, {"--frames", "200", "--press-start"}, content.Path());
    ASSERT_EQ(run.ExitCode(), 0);
    const int error = run.Find(
        "error: The scene level_01 could not be loaded; the game goes back to the main menu");
    // Each search starts from the previous hit, so a menu load logged before the error cannot pass
    // for the fallback.
    const int menu =
        run.FindStarting("debug: Scene change: MainMenu loaded as the only scene", error);
    const int done = run.FindStarting("debug: Scene change: done: MainMenu", menu);
    ASSERT_GE(error, 0);
    EXPECT_GT(menu, error);
    EXPECT_GT(done, menu);
    // A negative index means no such line, here for two steps of a level start that must not
    // happen after a failed load.
    EXPECT_LT(run.FindStarting("debug: Scene change: FinishLoadScene set"), 0);
    EXPECT_LT(run.FindStarting("debug: Scene change: the start button was pressed"), 0);
    const int account = run.Find("What happened:");
    ASSERT_GE(account, 0);
    bool fellBack = false;
    bool saidItRuns = false;
    // Starting at the account's heading keeps the log lines before it from satisfying or spoiling
    // the two flags.
    for (int i = account; i >= 0 && i < run.LineCount(); ++i) {
        const std::string& line = run.Line(i);
        fellBack = fellBack || line.ends_with(
                                   "level_01 could not be loaded: the game falls back to the main "
                                   "menu.");
        saidItRuns = saidItRuns || line.find("the level runs") != std::string::npos ||
                     line.find("The level is ready") != std::string::npos;
    }
    EXPECT_TRUE(fellBack);
    EXPECT_FALSE(saidItRuns);
    EXPECT_GE(run.FindStarting("In the end, after "), 0);
    // The failed load is logged as an error, so the closing line must still count no warnings.
    EXPECT_NE(
        run.Line(run.FindStarting("In the end, after ")).find(": MainMenu open; 0 warning(s)"),
        std::string::npos);
    EXPECT_TRUE(run.Printed("stealth: ran 200 frames headless; scenes loaded: MainMenu"));
}

}  // namespace
}  // namespace scenario
