/*
 * Filters, cuts and delivers log entries. A write cuts the message to its length limit, takes the
 * lock and asks the repeat filter whether to say the entry now or only count it. Counts that fall
 * due go out as entries of their own, before the new one, first to the console and then to the
 * sinks. The end of each frame advances the filter's clock, which is what turns later repeats into
 * held ones. Filter, sink list and delivery share one recursive lock, while the console settings
 * are atomics read and set without it.
 */
#include "engine/core/Debug.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// Follows the runs of repeated messages (the rule is in Debug.h). Not locked itself: LogState's
// lock guards it.
class RepeatFilter {
public:
    // Whether the entry is said now; false when it is held back and counted.
    bool Admit(const LogEntry& entry, std::vector<LogEntry>& counts) {
        const std::string key = Key(entry);
        if (auto found = runs_.find(key); found != runs_.end()) {
            Run& run = found->second;
            run.lastFrame = frame_;
            run.lastSeen = ++seen_;
            // While frame_ has not moved since the run began, nothing is held, so a program that
            // does not mark frames gets every entry said.
            if (run.saidFrame == frame_) {
                return true;
            }
            if (run.held == 0) {
                run.firstHeldFrame = frame_;
            }
            ++run.held;
            return false;
        }
        // Making room before the insert keeps the table at its limit, and the evicted run's count
        // reaches the caller ahead of the new entry.
        if (runs_.size() >= Debug::kMaxTrackedMessages) {
            EvictLeastRecent(counts);
        }
        ++seen_;
        runs_.emplace(key, Run{entry.level, frame_, frame_, frame_, seen_, seen_, 0});
        return true;
    }

    // The counts due at the end of the current frame, in the order their runs began.
    void EndFrame(std::vector<LogEntry>& counts) {
        // The clock moves first, so the tests below see the frame about to start. With a window of
        // 8, a run last seen in frame 10 survives at 18, where it may still continue, and ends at
        // 19.
        ++frame_;
        std::vector<Due> due;
        for (auto it = runs_.begin(); it != runs_.end();) {
            Run& run = it->second;
            if (frame_ - run.lastFrame > Debug::kRepeatWindowFrames) {
                Count(it->first, run, due);
                it = runs_.erase(it);
                continue;
            }
            if (run.held > 0 && frame_ - run.firstHeldFrame >= Debug::kRepeatReportFrames) {
                Count(it->first, run, due);
                // The run itself goes on, so later repeats stay held; the next one sets a new
                // firstHeldFrame. Holding from frame 1, the count is said when the clock reaches
                // 301 and covers frames 1 to 300.
                run.held = 0;
            }
            ++it;
        }
        InOrder(due, counts);
    }

    void Flush(std::vector<LogEntry>& counts) {
        std::vector<Due> due;
        for (const auto& [key, run] : runs_) {
            Count(key, run, due);
        }
        // With the runs gone, the next entry of each message is said again as a first one.
        runs_.clear();
        InOrder(due, counts);
    }

private:
    struct Run {
        LogLevel level;
        std::uint64_t saidFrame;
        std::uint64_t lastFrame;
        std::uint64_t firstHeldFrame;
        std::uint64_t began;     // the entry number of its first entry
        std::uint64_t lastSeen;  // the entry number of its last entry
        std::size_t held;
    };

    static std::string Key(const LogEntry& entry) {
        // The level becomes exactly one leading digit, '2' for a warning, so equal texts at
        // different levels stay apart and Count can recover the text by dropping one character.
        std::string key(1, static_cast<char>('0' + static_cast<int>(entry.level)));
        key += entry.message;
        return key;
    }

    // A count to say, with the entry number its run began at: the table's own order is none.
    struct Due {
        std::uint64_t began;
        LogEntry entry;
    };

    static void InOrder(std::vector<Due>& due, std::vector<LogEntry>& counts) {
        // Each run begins at its own entry number, so there are no ties and the order does not
        // depend on hashing.
        std::sort(due.begin(), due.end(),
                  [](const Due& a, const Due& b) { return a.began < b.began; });
        for (Due& each : due) {
            counts.push_back(std::move(each.entry));
        }
    }

    static void Count(const std::string& key, const Run& run, std::vector<Due>& due) {
        if (run.held == 0) {
            return;
        }
        // Both ends count: held entries from frame 5 to frame 9 give 5 frames, even if some frames
        // between had none.
        const std::uint64_t frames = run.lastFrame - run.firstHeldFrame + 1;
        std::string message = key.substr(1);
        message += " (repeated " + std::to_string(run.held) + " more time" +
                   (run.held == 1 ? "" : "s") + " in " + std::to_string(frames) + " frame" +
                   (frames == 1 ? "" : "s") + ")";
        due.push_back({run.began, {run.level, std::move(message), run.held}});
    }

    // Needs a table that is not empty. The scan is linear, but bounded by the table's limit.
    void EvictLeastRecent(std::vector<LogEntry>& counts) {
        auto oldest = runs_.begin();
        for (auto it = runs_.begin(); it != runs_.end(); ++it) {
            if (it->second.lastSeen < oldest->second.lastSeen) {
                oldest = it;
            }
        }
        std::vector<Due> due;
        // Must come before the erase, since the key and run are read in place from the table.
        Count(oldest->first, oldest->second, due);
        runs_.erase(oldest);
        InOrder(due, counts);
    }

    std::unordered_map<std::string, Run> runs_;
    std::uint64_t frame_ = 0;
    std::uint64_t seen_ = 0;
};

struct LogState {
    // Recursive so that a sink may add or remove sinks from inside Write().
    std::recursive_mutex mutex;
    std::vector<LogSink*> sinks;
    RepeatFilter repeats;
    std::atomic<bool> consoleEnabled{true};
    std::atomic<LogLevel> consoleLevel{LogLevel::Info};
};

// Built on first use so that logging from other files' static initialisers works.
LogState& State() {
    static LogState state;
    return state;
}

// The recursive lock lets a thread back in while its own sink is writing; this flag is how Deliver
// recognises that nested call.
thread_local bool t_delivering = false;

class DeliveryGuard {
public:
    DeliveryGuard() { t_delivering = true; }
    // Done in a destructor so that a sink that throws does not leave the thread cut off from the
    // sinks.
    ~DeliveryGuard() { t_delivering = false; }
    DeliveryGuard(const DeliveryGuard&) = delete;
    DeliveryGuard& operator=(const DeliveryGuard&) = delete;
};

void WriteConsole(const LogState& state, const LogEntry& entry) {
    if (!state.consoleEnabled.load() || entry.level < state.consoleLevel.load()) {
        return;
    }
    if (entry.level == LogLevel::Debug) {
        std::fputs("debug: ", stdout);
    }
    if (entry.level == LogLevel::Info || entry.level == LogLevel::Debug) {
        std::fwrite(entry.message.data(), 1, entry.message.size(), stdout);
        std::fputc('\n', stdout);
        return;
    }
    // Keeps the order of info and error lines when both streams go to one terminal.
    std::fflush(stdout);
    std::fputs(entry.level == LogLevel::Warning ? "warning: " : "error: ", stderr);
    std::fwrite(entry.message.data(), 1, entry.message.size(), stderr);
    std::fputc('\n', stderr);
}

// `message`, cut to Debug::kMaxMessageBytes without splitting a UTF-8 character.
std::string Bounded(std::string_view message) {
    if (message.size() <= Debug::kMaxMessageBytes) {
        return std::string(message);
    }
    std::size_t end = Debug::kMaxMessageBytes;
    // The byte at end is the first one dropped; if it continues a character, that character
    // straddles the cut and goes entirely. For a three-byte character starting at 4095, end moves
    // from 4096 to 4095, and a 5000-byte message reports 905 bytes cut.
    while (end > 0 && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80) {
        --end;
    }
    std::string cut(message.substr(0, end));
    cut += " [... " + std::to_string(message.size() - end) + " bytes cut]";
    return cut;
}

// To the console and every sink; the state's lock is held.
void Deliver(LogState& state, const LogEntry& entry) {
    WriteConsole(state, entry);
    if (t_delivering || state.sinks.empty()) {
        return;
    }
    const DeliveryGuard guard;
    // A sink may change the list during Write, which would invalidate iterators into it. The copy
    // keeps the loop valid and leaves out sinks added meanwhile; the lookup below skips those
    // removed.
    const std::vector<LogSink*> snapshot = state.sinks;
    for (LogSink* sink : snapshot) {
        if (std::find(state.sinks.begin(), state.sinks.end(), sink) != state.sinks.end()) {
            sink->Write(entry);
        }
    }
}

void DeliverAll(LogState& state, const std::vector<LogEntry>& entries) {
    for (const LogEntry& entry : entries) {
        Deliver(state, entry);
    }
}

}  // namespace

void Debug::LogDebug(std::string_view message) {
    Write(LogLevel::Debug, message);
}

void Debug::Log(std::string_view message) {
    Write(LogLevel::Info, message);
}

void Debug::LogWarning(std::string_view message) {
    Write(LogLevel::Warning, message);
}

void Debug::LogError(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Debug::LogException(const std::exception& exception) {
    std::string message = "Exception: ";
    message += exception.what();
    Write(LogLevel::Error, message);
}

void Debug::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    // Cutting comes before the filter, so long messages that differ only past the cut, and have
    // equal length, count as repeats.
    const LogEntry entry{level, Bounded(message)};
    const std::lock_guard lock(state.mutex);
    std::vector<LogEntry> counts;
    const bool said = state.repeats.Admit(entry, counts);
    DeliverAll(state, counts);
    if (said) {
        Deliver(state, entry);
    }
}

void Debug::EndFrame() {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    // The filter finishes its pass into this local list before anything is delivered, so a sink
    // that logs can re-enter the filter without disturbing the loop over its table.
    std::vector<LogEntry> counts;
    state.repeats.EndFrame(counts);
    DeliverAll(state, counts);
}

void Debug::FlushRepeats() {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    std::vector<LogEntry> counts;
    state.repeats.Flush(counts);
    DeliverAll(state, counts);
}

void Debug::AddSink(LogSink& sink) {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    if (std::find(state.sinks.begin(), state.sinks.end(), &sink) == state.sinks.end()) {
        state.sinks.push_back(&sink);
    }
}

void Debug::RemoveSink(LogSink& sink) {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    // Waits for a delivery running on another thread, so once this returns that thread is no
    // longer inside the sink's Write.
    std::erase(state.sinks, &sink);
}

void Debug::SetConsoleEnabled(bool enabled) {
    State().consoleEnabled.store(enabled);
}

bool Debug::IsConsoleEnabled() {
    return State().consoleEnabled.load();
}

void Debug::SetConsoleLevel(LogLevel level) {
    State().consoleLevel.store(level);
}

LogLevel Debug::GetConsoleLevel() {
    return State().consoleLevel.load();
}

}  // namespace engine
