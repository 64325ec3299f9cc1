// A session recorded in a window (--record) replays headless to the same
// game: the digest line and the text it is made from are equal. Input
// reaches the window twice over: replayed from a file into the windowed
// host, and as real key and mouse events of the X display (sent with
// xdotool, when installed), which the host takes through SDL. A window of
// another size than the headless screen replays on the screen it was
// recorded on.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& arg) {
    std::string out = "'";
    for (const char c : arg) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The 16 hex digits of the one digest line in `log`; "" unless exactly one.
std::string DigestIn(const std::string& log) {
    static const std::regex kLine("^stealth: digest ([0-9a-f]{16})$");
    std::istringstream lines(log);
    std::string line;
    std::string digest;
    int found = 0;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (std::regex_match(line, match, kLine)) {
            digest = match[1];
            ++found;
        }
    }
    return found == 1 ? digest : "";
}

bool Installed(const char* program) {
    const std::string probe = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

int ExitCode(int status) {
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int kFrames = 240;

class RecordingReplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            if (std::getenv("STEALTH_REQUIRE_DISPLAY") != nullptr) {
                FAIL() << "a display was required, and there is none";
            }
            GTEST_SKIP() << "no display";
        }
    }
    // The game's command line for one run; `name` names its data folder and
    // digest text.
    std::string Game(const std::string& name, const std::string& extra) const {
        const fs::path data = folder.Path() / name;
        fs::create_directories(data);
        return Quoted(STEALTH_HOST_BINARY) + " --content " + Quoted(STEALTH_CONTENT_DIR) +
               " --data " + Quoted(data.string()) + " --scene Level_01 --frames " +
               std::to_string(kFrames) + " --digest-text " +
               Quoted((folder.Path() / (name + ".txt")).string()) + " " + extra;
    }
    // Runs `command` through the shell, its output to `name`.log; the exit code.
    int Run(const std::string& name, const std::string& command) const {
        const fs::path log = folder.Path() / (name + ".log");
        return ExitCode(std::system((command + " >" + Quoted(log.string()) + " 2>&1").c_str()));
    }
    [[nodiscard]] std::string Log(const std::string& name) const {
        return Read(folder.Path() / (name + ".log"));
    }
    [[nodiscard]] std::string Text(const std::string& name) const {
        return Read(folder.Path() / (name + ".txt"));
    }
    [[nodiscard]] std::string Recording() const {
        return (folder.Path() / "recorded.json").string();
    }
    // Replays the recording headless and expects the window's game.
    void ExpectTheReplayMatches() const {
        ASSERT_EQ(Run("replay", Game("replay", "--headless --input " + Quoted(Recording()))), 0)
            << Log("replay");
        const std::string window = DigestIn(Log("window"));
        ASSERT_EQ(window.size(), 16u) << Log("window");
        EXPECT_EQ(DigestIn(Log("replay")), window) << Log("replay");
        EXPECT_EQ(Text("replay"), Text("window"));
        ASSERT_EQ(Run("still", Game("still", "--headless")), 0) << Log("still");
        EXPECT_NE(DigestIn(Log("still")), window) << "the recorded input changed the game";
    }

    test_support::TempFolder folder{"recording-replay"};
};

TEST_F(RecordingReplay, AScriptedSessionInTheWindowReplaysHeadlessToTheSameDigest) {
    const std::string script =
        std::string(STEALTH_TEST_DATA_DIR) + "/input/window_record_walk.json";
    ASSERT_EQ(Run("window",
                  Game("window", "--input " + Quoted(script) + " --record " + Quoted(Recording()))),
              0)
        << Log("window");
    EXPECT_NE(Log("window").find("input events recorded to"), std::string::npos);
    ExpectTheReplayMatches();
}

TEST_F(RecordingReplay, AWindowOfAnotherSizeReplaysOnTheScreenItWasRecordedOn) {
    const std::string script =
        std::string(STEALTH_TEST_DATA_DIR) + "/input/window_record_walk.json";
    ASSERT_EQ(Run("window", Game("window", "--window 960x540 --input " + Quoted(script) +
                                               " --record " + Quoted(Recording()))),
              0)
        << Log("window");
    ASSERT_NE(Log("window").find("in a window of 960 x 540"), std::string::npos) << Log("window");
    ExpectTheReplayMatches();
    EXPECT_NE(Log("replay").find("replaying on the recorded screen of 960 x 540 pixels"),
              std::string::npos)
        << Log("replay");

    // The same input on the headless host's own screen (1280 x 720) aims
    // the held mouse elsewhere: the screen size is part of the recording.
    nlohmann::json plain = nlohmann::json::parse(Read(Recording()));
    ASSERT_TRUE(plain.contains("screen"));
    plain.erase("screen");
    const std::string other = (folder.Path() / "plain.json").string();
    std::ofstream(other) << plain.dump();
    ASSERT_EQ(Run("plain", Game("plain", "--headless --input " + Quoted(other))), 0)
        << Log("plain");
    EXPECT_NE(DigestIn(Log("plain")), DigestIn(Log("window")));
}

TEST_F(RecordingReplay, LiveKeysAndMouseInTheWindowReplayHeadlessToTheSameDigest) {
    if (!Installed("xdotool")) {
        GTEST_SKIP() << "xdotool is not installed: no live input can be sent";
    }
    // The game in the background; once its window shows, a walk north with
    // a look around and an aimed moment, a walk west and the see-through
    // view, each held for a while of real time.
    const std::string keys =
        "wid=$(xdotool search --sync --name '^Stealth$' | head -n 1); sleep 1; "
        "xdotool mousemove --window \"$wid\" 900 300; xdotool keydown w; sleep 1.5; "
        "xdotool mousemove --window \"$wid\" 300 500; xdotool mousedown 3; sleep 0.5; "
        "xdotool mouseup 3; xdotool keyup w; xdotool keydown a; sleep 1; xdotool keyup a; "
        "xdotool keydown q; sleep 0.5; xdotool keyup q";
    const std::string session =
        Game("window", "--record " + Quoted(Recording())) + " & game=$!; " + keys + "; wait $game";
    ASSERT_EQ(Run("window", "sh -c " + Quoted(session)), 0) << Log("window");
    const std::string recorded = Read(Recording());
    EXPECT_NE(recorded.find("\"key\": \"w\""), std::string::npos)
        << "the live keys reached the game: " << recorded;
    ExpectTheReplayMatches();
}

}  // namespace
