/*
 * Collects log entries in memory while the object lives: Write appends a copy of each entry, and
 * the queries scan that list by exact level.
 */
#include "engine/core/LogCapture.h"

#include <algorithm>

namespace engine {

LogCapture::LogCapture(bool quietConsole)
    : quietConsole_(quietConsole), consoleWasEnabled_(Debug::IsConsoleEnabled()) {
    if (quietConsole_) {
        Debug::SetConsoleEnabled(false);
    }
    Debug::AddSink(*this);
}

LogCapture::~LogCapture() {
    // Unregister before the members are destroyed, so that Debug does not write into a dead list.
    Debug::RemoveSink(*this);
    if (quietConsole_) {
        Debug::SetConsoleEnabled(consoleWasEnabled_);
    }
}

void LogCapture::Write(const LogEntry& entry) {
    entries_.push_back(entry);
}

bool LogCapture::Contains(LogLevel level, std::string_view substring) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& entry) {
        // The match is case-sensitive; an empty substring matches any message of the level.
        return entry.level == level && entry.message.find(substring) != std::string::npos;
    });
}

std::size_t LogCapture::Count(LogLevel level) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [level](const LogEntry& entry) { return entry.level == level; }));
}

}  // namespace engine
