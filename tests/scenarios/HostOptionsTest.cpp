// The host's options for replays and long runs, from the outside: bad
// values are refused before the game starts, the digest text that cannot be
// written fails the run, and a new game starts whenever the main menu shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace scenario {
namespace {

// Each row runs the host once with a valid short run plus one bad option, so the refusal can only
// come from that option. Exit code 2 marks a refused command line, unlike the 1 of a run that
// fails to write its digest text.
TEST(HostOptions, ABadValueOfTheReplayAndSoakOptionsIsRefused) {
    const struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--digest-text", ""}, "stealth: --digest-text needs a value, not an empty one"},
        {{"--random-input", "seven"},
         "stealth: --random-input needs a seed (a number), not 'seven'"},
        {{"--memory-every", "0"}, "stealth: --memory-every needs SECONDS (finite, > 0), not '0'"},
        {{"--memory-every", "nan"},
         "stealth: --memory-every needs SECONDS (finite, > 0), not 'nan'"},
        {{"--window", "960"}, "stealth: --window needs WIDTHxHEIGHT, each 64 to 16384, not '960'"},
        {{"--window", "10x10"},
         "stealth: --window needs WIDTHxHEIGHT, each 64 to 16384, not '10x10'"},
        {{"--window", "960x-540"},
         "stealth: --window needs WIDTHxHEIGHT, each 64 to 16384, not '960x-540'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh folder for each case: the emptiness check below would otherwise also see what an
        // earlier case left behind.
        DataFolder data;
        std::vector<std::string> args = {"--frames", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostRun run(data, args);
        EXPECT_EQ(run.ExitCode(), 2);
        // Printed compares whole lines, so the message must match to the last character, including
        // the quoted bad value.
        EXPECT_TRUE(run.Printed(c.message));
        EXPECT_FALSE(run.Printed("What happened:")) << "the game did not start";
        EXPECT_TRUE(std::filesystem::is_empty(data.Path())) << "nothing was written";
    }
}

TEST(HostOptions, ADigestTextThatCannotBeWrittenFailsTheRun) {
    DataFolder data;
    // The parent folder does not exist, so the file cannot be opened for writing.
    const std::string file = (data.Path() / "no-such-folder" / "digest.txt").string();
    const HostRun run(data, {"--frames", "3", "--digest-text", file});
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_TRUE(run.Printed("stealth: the digest text could not be written to " + file));
    EXPECT_GE(run.FindStarting("stealth: digest "), 0) << "the digest line is still printed";
}

TEST(HostOptions, ANewGameStartsWheneverTheMainMenuShows) {
    DataFolder data;
    // Lost after a second of play, back to the menu, then a new game.
    const HostRun run(data, {"--frames", "900", "--press-start", "--press-menu", "--new-game",
                             "--dev-kill", "1", "--memory-every", "10"});
    ASSERT_EQ(run.ExitCode(), 0);
    const int first = run.Find("debug: Host: starts a new game from the main menu");
    // This must hold before the searches below, which start at this line and need an index that is
    // not negative.
    ASSERT_GE(first, 0);
    const int lost = run.Find("You Lost!");
    ASSERT_GE(lost, 0);
    // Find gives the earliest match, so this also shows that no new game was started from the menu
    // before the loss.
    EXPECT_GT(first, lost) << "the first launch goes straight into the level";
    EXPECT_GT(run.FindStarting("debug: Scene change: begin level_01", first), first)
        << "the level is opened again";
    EXPECT_GT(run.Find("debug: Host: presses the start button", first), first);
    // With 30 frames a simulated second, a report every 10 s falls on frames 300, 600 and 900.
    EXPECT_GE(run.FindStarting("stealth: memory at frame 300: resident "), 0);
    EXPECT_GE(run.FindStarting("stealth: memory at frame 900: resident "), 0);
}

}  // namespace
}  // namespace scenario
