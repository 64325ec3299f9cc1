// The digest line at the end of a headless run: the same input file and seed
// give the same digest, a different input another; seeded random play
// repeats for its seed; the digest covers every character and AI agent.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

const std::string kWalk = std::string(STEALTH_TEST_DATA_DIR) + "/input/level01_walk_aim.json";
const std::string kOtherWalk =
    std::string(STEALTH_TEST_DATA_DIR) + "/input/controls_keyboard_walk_run.json";

// The 16 hex digits of the run's digest line; "" when it printed none or
// more than one.
std::string DigestOf(const HostRun& run) {
    // The regex is built once and has to match a whole line, so a digest with 15 digits or with
    // upper-case letters does not count.
    static const std::regex kLine("^stealth: digest ([0-9a-f]{16})$");
    std::string digest;
    int found = 0;
    for (int i = 0; i < run.LineCount(); ++i) {
        std::smatch match;
        if (std::regex_match(run.Line(i), match, kLine)) {
            digest = match[1];
            ++found;
        }
    }
    // A second digest line makes the result empty as well, since it would be unclear which one
    // describes the end state.
    return found == 1 ? digest : "";
}

struct Played {
    std::string digest;
    std::string text;  // the digest's canonical text
};

// The arguments are taken by value because the common options are appended to them. The tests rely
// on the 600 frames set here: one expects the text to begin with that frame number.
Played Play(std::vector<std::string> args) {
    DataFolder data;
    const std::string text = (data.Path() / "digest.txt").string();
    args.insert(args.end(), {"--frames", "600", "--press-start", "--digest-text", text});
    const HostRun run(data, args);
    // EXPECT and not ASSERT, because the fatal form can only be used in functions that return
    // void.
    EXPECT_EQ(run.ExitCode(), 0);
    // The text is read into memory while the data folder still exists. A file that cannot be
    // opened gives an empty string, not an exception.
    std::ifstream in(text);
    std::stringstream content;
    content << in.rdbuf();
    return {DigestOf(run), content.str()};
}

TEST(ReplayDigest, TheSameInputAndSeedGiveTheSameDigestAndAnotherInputAnother) {
    const Played first = Play({"--input", kWalk});
    // Checked before any comparison: two runs without a digest would both give an empty string and
    // count as equal.
    ASSERT_EQ(first.digest.size(), 16u) << "one digest line";
    const Played again = Play({"--input", kWalk});
    EXPECT_EQ(again.digest, first.digest);
    EXPECT_EQ(again.text, first.text);
    const Played other = Play({"--input", kOtherWalk});
    EXPECT_NE(other.digest, first.digest) << other.text;
    // A run without input must differ from both walks, which shows that each recording really
    // changes the game.
    const Played still = Play({});
    EXPECT_NE(still.digest, first.digest);
    EXPECT_NE(still.digest, other.digest);
}

TEST(ReplayDigest, TheDigestCoversEveryCharacterAndAgentTheFrameAlertAndMission) {
    const Played played = Play({"--input", kWalk});
    std::istringstream lines(played.text);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) {
        all.push_back(line);
    }
    // Guards the three fixed positions read next.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0], "frame 600");
    EXPECT_TRUE(all[1].starts_with("alert ")) << all[1];
    // A level without an alert value would still pass the prefix check above, so that text is
    // ruled out separately.
    EXPECT_NE(all[1], "alert none") << "Level_01 has its security manager";
    EXPECT_TRUE(all[2].starts_with("mission game current ")) << all[2];
    int characters = 0;
    int agents = 0;
    bool player = false;
    for (const std::string& entry : all) {
        // The space after each word is part of the prefix, so only entries of exactly that kind
        // are counted.
        characters += entry.starts_with("character ") ? 1 : 0;
        agents += entry.starts_with("agent ") ? 1 : 0;
        player = player || entry.starts_with("character Player pos ");
    }
    EXPECT_TRUE(player) << played.text;
    // Lower bounds, so more guards in the level do not break the test: three characters are the
    // player and two guards, and each guard brings one agent.
    EXPECT_GE(characters, 3) << "the player and the guards: " << played.text;
    EXPECT_GE(agents, 2) << "the guards' controllers: " << played.text;
}

TEST(ReplayDigest, SeededRandomPlayRepeatsForItsSeed) {
    const Played first = Play({"--random-input", "7", "--seed", "7"});
    ASSERT_EQ(first.digest.size(), 16u);
    EXPECT_EQ(Play({"--random-input", "7", "--seed", "7"}).digest, first.digest);
    // Only the random input's number changes, from 7 to 8, while the seed stays 7, so the
    // difference must come from the generated play.
    EXPECT_NE(Play({"--random-input", "8", "--seed", "7"}).digest, first.digest);
}

}  // namespace
