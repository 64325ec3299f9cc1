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
        engine::Debug::SetConsoleEnabled(consoleEnabled_);
        engine::Debug::SetConsoleLevel(consoleLevel_);
    }

private:
    bool consoleEnabled_ = engine::Debug::IsConsoleEnabled();
    LogLevel consoleLevel_ = engine::Debug::GetConsoleLevel();
};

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
        engine::Debug::LogWarning("echo of " + entry.message);
    }
    int calls = 0;
};

// Registers or unregisters another sink while an entry is being written.
class ChangingSink : public LogSink {
public:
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

    capture.Clear();
    EXPECT_TRUE(capture.Entries().empty());
    engine::Debug::Log("after clear");
    EXPECT_EQ(capture.Entries().size(), 1u);
}

TEST_F(Debug, FormattedForms) {
    LogCapture capture;
    engine::Debug::LogFormat("{0} + {1} = {2}", 1, 2, 3);
    engine::Debug::LogWarningFormat("{0:F1} m", 2.25);
    engine::Debug::LogErrorFormat("{1}{0}", "b", "a");
    ASSERT_EQ(capture.Entries().size(), 3u);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "1 + 2 = 3"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "2.3 m"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "ab"));
}

TEST_F(Debug, MalformedFormatLogsErrorAndKeepsText) {
    LogCapture capture;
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
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_FALSE(capture.Contains(LogLevel::Warning, "echo"));
}

TEST_F(Debug, SinkAddedDuringWriteGetsTheNextEntry) {
    LogCapture capture;
    CountingSink late;
    ChangingSink adder(late, true);
    engine::Debug::AddSink(adder);
    engine::Debug::Log("one");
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
                LogCapture inner;
                EXPECT_FALSE(engine::Debug::IsConsoleEnabled());
            }
            EXPECT_FALSE(engine::Debug::IsConsoleEnabled());
        }
        EXPECT_EQ(engine::Debug::IsConsoleEnabled(), initial);
        {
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
    engine::Debug::Log("plain");
    engine::Debug::LogWarning("careful");
    engine::Debug::LogError("broken");
    engine::Debug::SetConsoleLevel(LogLevel::Warning);
    engine::Debug::Log("hidden info");
    engine::Debug::LogWarning("shown warning");
    engine::Debug::SetConsoleEnabled(false);
    engine::Debug::LogError("hidden error");
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "plain\n");
    EXPECT_EQ(err, "warning: careful\nerror: broken\nwarning: shown warning\n");
    EXPECT_EQ(engine::Debug::GetConsoleLevel(), LogLevel::Warning);
}

TEST_F(Debug, DebugEntriesReachSinksAlwaysAndTheConsoleOnlyAtDebugLevel) {
    engine::Debug::SetConsoleEnabled(true);
    engine::Debug::SetConsoleLevel(LogLevel::Info);
    LogCapture capture(false);
    ::testing::internal::CaptureStdout();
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
    constexpr int kEach = 200;
    std::thread loader([] {
        for (int i = 0; i < kEach; ++i) {
            engine::Debug::LogWarningFormat("loader {0}", i);
        }
    });
    for (int i = 0; i < kEach; ++i) {
        engine::Debug::LogFormat("main {0}", i);
    }
    loader.join();
    EXPECT_EQ(capture.Count(LogLevel::Info), static_cast<std::size_t>(kEach));
    EXPECT_EQ(capture.Count(LogLevel::Warning), static_cast<std::size_t>(kEach));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "loader 199"));
}

}  // namespace
