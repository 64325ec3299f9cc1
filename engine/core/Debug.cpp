#include "engine/core/Debug.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    // Recursive so that a sink may add or remove sinks from inside Write().
    std::recursive_mutex mutex;
    std::vector<LogSink*> sinks;
    std::atomic<bool> consoleEnabled{true};
    std::atomic<LogLevel> consoleLevel{LogLevel::Info};
};

// Built on first use so that logging from other files' static initialisers works.
LogState& State() {
    static LogState state;
    return state;
}

thread_local bool t_delivering = false;

class DeliveryGuard {
public:
    DeliveryGuard() { t_delivering = true; }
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
    const LogEntry entry{level, std::string(message)};
    const std::lock_guard lock(state.mutex);
    WriteConsole(state, entry);
    if (t_delivering || state.sinks.empty()) {
        return;
    }
    const DeliveryGuard guard;
    const std::vector<LogSink*> snapshot = state.sinks;
    for (LogSink* sink : snapshot) {
        if (std::find(state.sinks.begin(), state.sinks.end(), sink) != state.sinks.end()) {
            sink->Write(entry);
        }
    }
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
