#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {

/// Records every entry logged during its lifetime, for tests: registers itself with Debug in
/// the constructor and unregisters in the destructor. With quietConsole (the default) the
/// console sink is switched off while it lives and the previous setting is restored after, so
/// captures must end in the reverse order they began (as scopes do).
/// Read the entries on the thread that owns the capture, once other logging threads are done.
class LogCapture final : public LogSink {
public:
    explicit LogCapture(bool quietConsole = true);
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(const LogEntry& entry) override;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    /// True if an entry of exactly `level` contains `substring`.
    bool Contains(LogLevel level, std::string_view substring) const;
    /// Number of entries of exactly `level`.
    std::size_t Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    bool quietConsole_;
    bool consoleWasEnabled_;
};

}  // namespace engine
