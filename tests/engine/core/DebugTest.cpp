/*
 * Exercises the static log: how entries reach sinks and the console, and how messages repeated
 * over frames are held back and counted. Most tests put a LogCapture in place, log something and
 * compare the entries it received; the console tests capture the standard streams instead. Sinks,
 * console settings and the followed messages are shared by the whole process, so tests remove the
 * sinks they add and the fixture restores the rest. The repeat tests drive time themselves by
 * calling EndFrame, since the log counts in frames.
 */
#include "engine/core/Debug.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/LogCapture.h"

namespace {

using engine::LogCapture;
using engine::LogEntry;
using engine::LogLevel;
using engine::LogSink;

// The suite's fixture; restores the console settings whatever a test changes.
class Debug : public ::testing::Test {
protected:
    void TearDown() override {
        // Ends the runs of repeated messages a test left, unseen.
        engine::Debug::SetConsoleEnabled(false);
        // Flushing comes after the console is switched off, or the leftover counts would be
        // printed; the saved setting returns only afterwards. Without the flush, a message still
        // followed could be held back in the next test.
        engine::Debug::FlushRepeats();
        engine::Debug::SetConsoleEnabled(consoleEnabled_);
        engine::Debug::SetConsoleLevel(consoleLevel_);
    }

private:
    // Read while the fixture is constructed, before the test body can change anything. The fixture
    // shares its name with the class under test, so calls are written as engine::Debug throughout.
    bool consoleEnabled_ = engine::Debug::IsConsoleEnabled();
    LogLevel consoleLevel_ = engine::Debug::GetConsoleLevel();
};

// Keeps the text of each entry delivered to it, so a test can see both how many arrived and which.
class CountingSink : public LogSink {
public:
    void Write(const LogEntry& entry) override { messages.push_back(entry.message); }
    std::vector<std::string> messages;
};

// Logs from inside Write, which must not come back to this sink.
class EchoSink : public LogSink {
public:
    void Write(const LogEntry& entry) override {
        ++calls;
        // Without protection against re-entry this call would lead straight back into Write and
        // never end.
        engine::Debug::LogWarning("echo of " + entry.message);
    }
    int calls = 0;
};

// Registers or unregisters another sink while an entry is being written.
class ChangingSink : public LogSink {
public:
    // Holds a reference only, so the other sink must outlive this one's use.
    explicit ChangingSink(LogSink& other, bool add) : other_(other), add_(add) {}
    void Write(const LogEntry&) override {
        if (add_) {
            engine::Debug::AddSink(other_);
        } else {
            engine::Debug::RemoveSink(other_);
        }
    }

private:
    LogSink& other_;
    bool add_;
};

TEST_F(Debug, CaptureSeesEntriesInOrderWithLevels) {
    LogCapture capture;
    engine::Debug::Log("info text");
    engine::Debug::LogWarning("warning text");
    engine::Debug::LogError("error text");
    engine::Debug::LogException(std::runtime_error("boom"));
    engine::Debug::Write(LogLevel::Warning, "direct");

    const std::vector<LogEntry>& entries = capture.Entries();
    // Has to stop the test on a mismatch, because the loop below uses the same index for the table
    // of five.
    ASSERT_EQ(entries.size(), 5u);
    const struct {
        LogLevel level;
        const char* message;
    } expected[] = {{LogLevel::Info, "info text"},
                    {LogLevel::Warning, "warning text"},
                    {LogLevel::Error, "error text"},
                    {LogLevel::Error, "Exception: boom"},
                    {LogLevel::Warning, "direct"}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].level, expected[i].level) << i;
        EXPECT_EQ(entries[i].message, expected[i].message) << i;
    }
    EXPECT_EQ(capture.Count(LogLevel::Info), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "boom"));
    EXPECT_FALSE(capture.Contains(LogLevel::Warning, "missing"));

    // Clearing drops the entries but leaves the capture registered, as the next message shows.
    capture.Clear();
    EXPECT_TRUE(capture.Entries().empty());
    engine::Debug::Log("after clear");
    EXPECT_EQ(capture.Entries().size(), 1u);
}

TEST_F(Debug, FormattedForms) {
    LogCapture capture;
    engine::Debug::LogFormat("{0} + {1} = {2}", 1, 2, 3);
    // 2.25 is exact in binary and so a true tie at one decimal; it is expected to round up to 2.3.
    engine::Debug::LogWarningFormat("{0:F1} m", 2.25);
    engine::Debug::LogErrorFormat("{1}{0}", "b", "a");
    ASSERT_EQ(capture.Entries().size(), 3u);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "1 + 2 = 3"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "2.3 m"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "ab"));
}

TEST_F(Debug, MalformedFormatLogsErrorAndKeepsText) {
    LogCapture capture;
    // Placeholder 3 has no argument. The raw text is still logged at its own level, and a separate
    // error quotes it.
    engine::Debug::LogFormat("value {3}", 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "value {3}"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"value {3}\""));
}

TEST_F(Debug, RemovedSinkGetsNothingMore) {
    LogCapture capture;
    CountingSink sink;
    engine::Debug::AddSink(sink);
    engine::Debug::AddSink(sink);  // registering twice still delivers once
    engine::Debug::Log("one");
    engine::Debug::RemoveSink(sink);
    engine::Debug::Log("two");
    engine::Debug::RemoveSink(sink);  // not registered any more: no effect
    EXPECT_EQ(sink.messages, std::vector<std::string>{"one"});
    EXPECT_EQ(capture.Entries().size(), 2u);
}

TEST_F(Debug, SinkThatLogsDoesNotRecurse) {
    LogCapture capture;
    EchoSink echo;
    engine::Debug::AddSink(echo);
    engine::Debug::Log("first");
    engine::Debug::Log("second");
    engine::Debug::RemoveSink(echo);
    // Each entry reached the echo sink once; the echoes went to the console only.
    EXPECT_EQ(echo.calls, 2);
    // Two entries rather than four: the echoes are kept from the other sinks as well.
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_FALSE(capture.Contains(LogLevel::Warning, "echo"));
}

TEST_F(Debug, SinkAddedDuringWriteGetsTheNextEntry) {
    LogCapture capture;
    CountingSink late;
    ChangingSink adder(late, true);
    engine::Debug::AddSink(adder);
    engine::Debug::Log("one");
    // The sink was registered while "one" was being delivered and does not get that entry. On
    // "two" the adder registers it again, which changes nothing.
    EXPECT_TRUE(late.messages.empty());
    engine::Debug::Log("two");
    engine::Debug::RemoveSink(adder);
    engine::Debug::RemoveSink(late);
    EXPECT_EQ(late.messages, std::vector<std::string>{"two"});
}

TEST_F(Debug, SinkRemovedDuringWriteIsSkipped) {
    LogCapture capture;
    CountingSink victim;
    ChangingSink remover(victim, false);
    // The order matters: the remover comes first, so the victim is already unregistered when its
    // turn for "one" would come. On "two" the removal finds nothing to do.
    engine::Debug::AddSink(remover);
    engine::Debug::AddSink(victim);
    engine::Debug::Log("one");
    engine::Debug::Log("two");
    engine::Debug::RemoveSink(remover);
    EXPECT_TRUE(victim.messages.empty());
    EXPECT_EQ(capture.Entries().size(), 2u);
}

TEST_F(Debug, LogCaptureRestoresConsoleSetting) {
    for (const bool initial : {true, false}) {
        engine::Debug::SetConsoleEnabled(initial);
        {
            LogCapture outer;
            EXPECT_FALSE(engine::Debug::IsConsoleEnabled());
            {
                // The inner capture finds the console already off and must put back that state,
                // not switch it on; only the end of the outer one brings back the initial value.
                LogCapture inner;
                EXPECT_FALSE(engine::Debug::IsConsoleEnabled());
            }
            EXPECT_FALSE(engine::Debug::IsConsoleEnabled());
        }
        EXPECT_EQ(engine::Debug::IsConsoleEnabled(), initial);
        {
            // With false the capture leaves the console setting as it is.
            LogCapture loud(false);
            EXPECT_EQ(engine::Debug::IsConsoleEnabled(), initial);
        }
        EXPECT_EQ(engine::Debug::IsConsoleEnabled(), initial);
    }
}

TEST_F(Debug, ConsoleWritesLevelsToTheirStreams) {
    engine::Debug::SetConsoleEnabled(true);
    engine::Debug::SetConsoleLevel(LogLevel::Info);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Info goes to standard output, warnings and errors to standard error with a prefix naming the
    // level.
    engine::Debug::Log("plain");
    engine::Debug::LogWarning("careful");
    engine::Debug::LogError("broken");
    // The level holds back entries below it, while switching the console off further down silences
    // even errors.
    engine::Debug::SetConsoleLevel(LogLevel::Warning);
    engine::Debug::Log("hidden info");
    engine::Debug::LogWarning("shown warning");
    engine::Debug::SetConsoleEnabled(false);
    engine::Debug::LogError("hidden error");
    // Both captures end before the checks, so that a failure message from the test framework
    // reaches the real output.
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "plain\n");
    EXPECT_EQ(err, "warning: careful\nerror: broken\nwarning: shown warning\n");
    EXPECT_EQ(engine::Debug::GetConsoleLevel(), LogLevel::Warning);
}

TEST_F(Debug, DebugEntriesReachSinksAlwaysAndTheConsoleOnlyAtDebugLevel) {
    engine::Debug::SetConsoleEnabled(true);
    engine::Debug::SetConsoleLevel(LogLevel::Info);
    // Passing false keeps the console on, since this test compares both destinations.
    LogCapture capture(false);
    ::testing::internal::CaptureStdout();
    // The console is still at Info here, so this entry reaches the capture alone and is missing
    // from the expected output.
    engine::Debug::LogDebug("step one");
    engine::Debug::SetConsoleLevel(LogLevel::Debug);
    engine::Debug::LogDebugFormat("step {0}", 2);
    engine::Debug::Log("plain");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "debug: step 2\nplain\n");
    ASSERT_EQ(capture.Entries().size(), 3u);
    EXPECT_EQ(capture.Entries()[0].level, LogLevel::Debug);
    EXPECT_EQ(capture.Entries()[0].message, "step one");
    EXPECT_EQ(capture.Count(LogLevel::Debug), 2u);
    EXPECT_EQ(capture.Count(LogLevel::Info), 1u);
}

TEST_F(Debug, SecondThreadCanLog) {
    LogCapture capture;
    // A compile-time constant, which the thread's lambda can use without capturing it.
    constexpr int kEach = 200;
    std::thread loader([] {
        for (int i = 0; i < kEach; ++i) {
            engine::Debug::LogWarningFormat("loader {0}", i);
        }
    });
    for (int i = 0; i < kEach; ++i) {
        engine::Debug::LogFormat("main {0}", i);
    }
    // Joining first guarantees that all entries of the loader have been delivered before they are
    // counted.
    loader.join();
    EXPECT_EQ(capture.Count(LogLevel::Info), static_cast<std::size_t>(kEach));
    EXPECT_EQ(capture.Count(LogLevel::Warning), static_cast<std::size_t>(kEach));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "loader 199"));
}

// The said entries of `capture` as "level:message:repeats" ("W:text:0").
std::vector<std::string> Said(const LogCapture& capture) {
    std::vector<std::string> said;
    for (const LogEntry& entry : capture.Entries()) {
        const char* level = entry.level == LogLevel::Debug     ? "D"
                            : entry.level == LogLevel::Info    ? "I"
                            : entry.level == LogLevel::Warning ? "W"
                                                               : "E";
        // The repeat count is a field of its own besides the message text: 0 for an ordinary entry
        // and the number held back for a summary.
        said.push_back(std::string(level) + ":" + entry.message + ":" +
                       std::to_string(entry.repeats));
    }
    return said;
}

using Frame = std::vector<std::pair<LogLevel, std::string>>;

// Logs each frame's entries, then ends the frame; `flush` ends every run after.
std::vector<std::string> RunFrames(const std::vector<Frame>& frames, bool flush) {
    // Created for each call, so the result holds just what these frames caused. A frame without
    // entries still ends and moves the count of quiet frames on.
    LogCapture capture;
    for (const Frame& frame : frames) {
        for (const auto& [level, message] : frame) {
            engine::Debug::Write(level, message);
        }
        engine::Debug::EndFrame();
    }
    // Without the flush, a held-back count shows up only if the quiet frames in the list were
    // enough to end its run.
    if (flush) {
        engine::Debug::FlushRepeats();
    }
    return Said(capture);
}

// An empty frame repeated this way gives a stretch of silence.
std::vector<Frame> Repeat(const Frame& frame, int times) {
    return std::vector<Frame>(static_cast<std::size_t>(times), frame);
}

// Takes the first list by value, so it can be extended and returned without touching the caller's.
std::vector<Frame> Joined(std::vector<Frame> a, const std::vector<Frame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Debug, AMessageRepeatedFrameAfterFrameIsSaidOnceAndCountedWhenItStops) {
    constexpr auto W = LogLevel::Warning;
    constexpr auto E = LogLevel::Error;
    // The window is how long a message may stay away before its run ends; window + 1 silent frames
    // are used to go just past it.
    const int window = static_cast<int>(engine::Debug::kRepeatWindowFrames);
    // The first entry is said and later frames' repeats are only counted, so 10 frames give one
    // message and a count of 9. The frames in the summary run from the first repeat held back to
    // the last: said in frame 1 and repeated in 3 and 5, "tick" has 2 repeats in 3 frames.
    const struct Case {
        const char* name;
        std::vector<Frame> frames;
        bool flush;
        std::vector<std::string> said;
    } cases[] = {
        {"every frame, then gone",
         Joined(Repeat({{E, "no path"}}, 10), Repeat({}, window + 1)),
         false,
         {"E:no path:0", "E:no path (repeated 9 more times in 9 frames):9"}},
        {"interleaved messages each keep their own run, counted in the order they began",
         Joined(Repeat({{E, "a"}, {W, "b"}}, 3), Repeat({}, window + 1)),
         false,
         {"E:a:0", "W:b:0", "E:a (repeated 2 more times in 2 frames):2",
          "W:b (repeated 2 more times in 2 frames):2"}},
        {"the same text at another level is another message",
         Repeat({{E, "x"}, {W, "x"}}, 1),
         true,
         {"E:x:0", "W:x:0"}},
        {"within its first frame every entry is said",
         {{{E, "guard"}, {E, "guard"}, {E, "guard"}}},
         true,
         {"E:guard:0", "E:guard:0", "E:guard:0"}},
        {"every other frame is still a run",
         {{{E, "tick"}}, {}, {{E, "tick"}}, {}, {{E, "tick"}}, {}},
         true,
         {"E:tick:0", "E:tick (repeated 2 more times in 3 frames):2"}},
        {"back after a long gap it is said again",
         Joined(Joined(Repeat({{E, "door"}}, 2), Repeat({}, window + 1)), Repeat({{E, "door"}}, 1)),
         true,
         {"E:door:0", "E:door (repeated 1 more time in 1 frame):1", "E:door:0"}},
        {"the count held back is said at the flush",
         Repeat({{W, "slow"}}, 4),
         true,
         {"W:slow:0", "W:slow (repeated 3 more times in 3 frames):3"}},
        {"a message said once has no count", {{{W, "once"}}}, true, {"W:once:0"}},
    };
    // Messages recur with different cases, so every case must end its own runs, either by silence
    // or by the flush.
    for (const Case& c : cases) {
        EXPECT_EQ(RunFrames(c.frames, c.flush), c.said) << c.name;
    }
}

TEST_F(Debug, ALongRunHasItsCountSaidAtIntervals) {
    const int report = static_cast<int>(engine::Debug::kRepeatReportFrames);
    // The first frame says the message and the other 2 * report frames hold back one repeat each.
    // That fills two reports exactly, so the flush at the end has nothing left to add.
    const std::vector<std::string> said =
        RunFrames(Repeat({{LogLevel::Error, "stuck"}}, 2 * report + 1), true);
    EXPECT_EQ(said, (std::vector<std::string>{
                        "E:stuck:0",
                        "E:stuck (repeated " + std::to_string(report) + " more times in " +
                            std::to_string(report) + " frames):" + std::to_string(report),
                        "E:stuck (repeated " + std::to_string(report) + " more times in " +
                            std::to_string(report) + " frames):" + std::to_string(report)}));
}

TEST_F(Debug, TheMessagesFollowedAreBoundedAndTheOldestRunIsCountedFirst) {
    LogCapture capture;
    engine::Debug::LogError("old");
    engine::Debug::EndFrame();
    // Being in a later frame than the first "old" makes this a repeat, giving the run a count of 1
    // that must not be lost when it is dropped.
    engine::Debug::LogError("old");  // held back
    for (std::size_t i = 0; i < engine::Debug::kMaxTrackedMessages; ++i) {
        engine::Debug::LogFormat("new {0}", i);
    }
    const std::vector<std::string> said = Said(capture);
    ASSERT_EQ(said.size(), engine::Debug::kMaxTrackedMessages + 2);
    // With "old" followed, there is room for full - 1 new messages, numbered 0 to full - 2, which
    // fill said[1] to said[full - 1]. The last new one pushes "old" out, adding its count at
    // said[full] and itself at said[full + 1].
    const std::size_t full = engine::Debug::kMaxTrackedMessages;
    EXPECT_EQ(said[0], "E:old:0");
    EXPECT_EQ(said[full - 1], engine::Format("I:new {0}:0", full - 2));
    EXPECT_EQ(said[full], "E:old (repeated 1 more time in 1 frame):1")
        << "the run seen least recently made room, counted before the message that needed it";
    EXPECT_EQ(said[full + 1], engine::Format("I:new {0}:0", full - 1));
    // Ending the frame gives the check its meaning: a message still followed would be held back in
    // a new frame.
    engine::Debug::EndFrame();
    engine::Debug::LogError("old");
    EXPECT_EQ(Said(capture).back(), "E:old:0") << "no longer followed: said again";
}

TEST_F(Debug, AHugeMessageIsCutAtACharacterBoundary) {
    LogCapture capture;
    const std::size_t limit = engine::Debug::kMaxMessageBytes;
    // "é" is two bytes; with one byte of "x" first, the limit falls inside a character.
    std::string huge = "x";
    // Goes well past the limit so that the cut is certain; the size stays odd, one byte plus
    // pairs.
    while (huge.size() < limit + 1000) {
        huge += "\xC3\xA9";
    }
    engine::Debug::LogWarning(huge);
    engine::Debug::LogWarning(std::string(limit, 'y'));
    ASSERT_EQ(capture.Entries().size(), 2u);
    const std::string& cut = capture.Entries()[0].message;
    // This assumes an even limit. After the "x" an odd number of bytes remains below it, so the
    // last pair is split and its first byte has to go too.
    const std::size_t kept = limit - 1;  // the last whole character ends before the limit
    EXPECT_EQ(cut.substr(0, kept), huge.substr(0, kept));
    // The number reported covers all that was dropped, including that one byte below the limit.
    EXPECT_EQ(cut.substr(kept), " [... " + std::to_string(huge.size() - kept) + " bytes cut]");
    EXPECT_EQ(capture.Entries()[1].message, std::string(limit, 'y')) << "at the limit: whole";
}

}  // namespace
