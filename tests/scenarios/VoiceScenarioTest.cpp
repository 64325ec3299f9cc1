// The guards' voice through the real program: the player walks past the
// checkpoint into the light by the guard post and is seen, and the guard
// says "saw" once; the player dies, the level is continued from its
// checkpoint, the player walks there again and the guard says "saw" once
// more: the voice cues listen to the second load of the level as to the
// first.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <regex>
#include <string>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

using Hold = scenario::KeyHold;

std::string Walk(const DataFolder& data, std::initializer_list<Hold> holds) {
    return scenario::WriteKeyHolds(data, "walk.json", holds);
}

// Lines in [from, to) telling that a guard said `phrase`.
int Said(const HostRun& run, const std::string& phrase, int from, int to) {
    const std::regex line("debug: Voice: .+ says \"" + phrase + "\" \\(phrase \\d+\\)");
    int count = 0;
    for (int i = from; i < to; ++i) {
        count += std::regex_match(run.Line(i), line) ? 1 : 0;
    }
    return count;
}

TEST(VoiceScenario, AGuardThatSeesThePlayerSaysSawOnceInEachLoadOfTheLevel) {
    DataFolder data;
    // First load: north through the checkpoint zone, then west into the
    // lamp's light by the guard's route, where the guard sees the player
    // after about 21 s; death at 23 s of play, before a guard that attacks
    // could end the level itself; the end panel's menu button and the main
    // menu's continue. Second load (from frame 1000): from the checkpoint
    // west into the light again.
    const HostRun run(
        data, {"--frames", "1900", "--press-start", "--press-menu", "--continue", "--dev-kill",
               "23", "--input", Walk(data, {{"w", 100, 330}, {"a", 331, 542}, {"a", 1000, 1211}})});
    ASSERT_EQ(run.ExitCode(), 0);
    const int first = run.FindStarting("debug: Scene change: begin level_01");
    const int lost = run.Find("You Lost!", first);
    const int second = run.Find("debug: Host: continues level 1 from its checkpoint", lost);
    ASSERT_GE(first, 0);
    ASSERT_GT(lost, first);
    ASSERT_GT(second, lost);
    const int end = run.LineCount();
    EXPECT_GT(run.Find("debug: CheckPointZone: checkpoint reached", first), first);

    const std::string listening = "debug: Voice: the cues listen to the events hub of 'Level_01'";
    const int firstCues = run.Find(listening, first);
    EXPECT_TRUE(firstCues > first && firstCues < lost) << "the first load's hub";
    EXPECT_GT(run.Find(listening, second), second) << "the second load's hub";

    EXPECT_EQ(Said(run, "saw", first, lost), 1) << "the first load";
    EXPECT_EQ(Said(run, "saw", second, end), 1) << "the second load";
    EXPECT_FALSE(run.Printed("error: Missing: Audio/Phrases/GuardVoice/en/config"));
    EXPECT_EQ(run.FindStarting("error: No AudioClip available with name"), -1);
}

}  // namespace
