#pragma once

// Logging. Every entry goes to the console sink (unless switched off or below its level) and to
// every registered LogSink.
//
// Threads: the game logs from its one thread, but logging from another thread (a loader) is
// safe: the console and the sink list are guarded by one lock, held while an entry is written.
// Sinks are called with that lock held, so a sink must not wait for another thread that logs.
//
// Re-entrancy: an entry logged from inside LogSink::Write (on the same thread) goes to the
// console sink only, so a sink that logs cannot recurse. A sink added while an entry is being
// written receives entries from the next one on; a sink removed meanwhile gets nothing more.
//
// Length: a message longer than Debug::kMaxMessageBytes is cut there (at a UTF-8 character
// boundary) and ends in " [... N bytes cut]".
//
// Repeats: a frame loop that calls Debug::EndFrame() after each frame gets a message repeated
// frame after frame said once, with its count said later. A message is its level and its text
// (after cutting). Its first entry is said, and so is every entry of it in that same frame
// (distinct events of one frame may share a text). In later frames, while the message keeps
// coming back within kRepeatWindowFrames frames of its last entry, its entries are held back and
// counted; the count is said as one entry at the same level, "<text> (repeated N more times in M
// frames)" with LogEntry::repeats = N, when the message has stayed away for kRepeatWindowFrames
// frames, every kRepeatReportFrames frames while it goes on, and at FlushRepeats(). Without
// EndFrame() calls every entry is said. At most kMaxTrackedMessages messages are followed; a new
// one beyond them ends the run of the one seen least recently (its count is said first).

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Format.h"

namespace engine {

/// Severity of an entry, in increasing order. Debug entries trace what the program does step by
/// step; the console leaves them out unless its level is lowered to Debug.
enum class LogLevel { Debug, Info, Warning, Error };

/// One logged message: UTF-8 text without a trailing newline.
struct LogEntry {
    LogLevel level;
    std::string message;
    /// For the count of a repeated message (see Repeats above): how many entries of it were held
    /// back and are told by this one. 0 for every other entry.
    std::size_t repeats = 0;
};

/// Receives every entry logged while it is registered with Debug::AddSink().
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

/// The log; all static, nothing to construct.
class Debug {
public:
    Debug() = delete;

    /// Longest message kept whole, in bytes.
    static constexpr std::size_t kMaxMessageBytes = 4096;
    /// A repeated message continues its run while it comes back within this many frames (about a
    /// quarter second at 30 frames a second): work done every other frame or on a fixed step
    /// slower than the frame still repeats.
    static constexpr std::uint64_t kRepeatWindowFrames = 8;
    /// A run that goes on has its count said this often (10 s at 30 frames a second).
    static constexpr std::uint64_t kRepeatReportFrames = 300;
    static constexpr std::size_t kMaxTrackedMessages = 512;

    static void LogDebug(std::string_view message);
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    /// Error level; the message is "Exception: " followed by what().
    static void LogException(const std::exception& exception);
    static void Write(LogLevel level, std::string_view message);

    /// The message is engine::Format(format, args...).
    template <class... Args>
    static void LogDebugFormat(std::string_view format, const Args&... args) {
        Write(LogLevel::Debug, Format(format, args...));
    }
    template <class... Args>
    static void LogFormat(std::string_view format, const Args&... args) {
        Write(LogLevel::Info, Format(format, args...));
    }
    template <class... Args>
    static void LogWarningFormat(std::string_view format, const Args&... args) {
        Write(LogLevel::Warning, Format(format, args...));
    }
    template <class... Args>
    static void LogErrorFormat(std::string_view format, const Args&... args) {
        Write(LogLevel::Error, Format(format, args...));
    }

    /// The end of a frame of the game's loop: ends the runs of repeated messages that stayed away
    /// long enough, and says the counts that are due.
    static void EndFrame();
    /// Ends every run of repeated messages, saying the counts held back (at the end of a run of
    /// the program, or of a test that marked frames).
    static void FlushRepeats();

    /// Registers `sink` (once, however often it is added). Not owned: it must stay alive until
    /// RemoveSink() is called for it.
    static void AddSink(LogSink& sink);
    /// Unregisters `sink`; nothing happens if it is not registered.
    static void RemoveSink(LogSink& sink);

    /// The console sink writes info to stdout, debug entries to stdout prefixed "debug: ", and
    /// warnings and errors to stderr, prefixed "warning: " and "error: ". It is on by default
    /// with level Info, so debug entries reach only the sinks.
    static void SetConsoleEnabled(bool enabled);
    static bool IsConsoleEnabled();
    /// Entries below `level` are not written to the console (other sinks still get them).
    static void SetConsoleLevel(LogLevel level);
    static LogLevel GetConsoleLevel();
};

}  // namespace engine
