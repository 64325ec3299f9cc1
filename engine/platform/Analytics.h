#pragma once

// Game analytics kept on the player's machine: each event is one JSON line appended to
// "analytics.log" in Application::PersistentDataPath(),
//     {"event":"LevelFinished","time":"2024-05-01T18:03:12.250Z","params":{"level":3}}
// (time in UTC with milliseconds; params in the order given, a repeated key keeping its last
// value), and also kept in memory for tests and a debugging overlay.
//
// All static; safe to call from any thread. Sending never throws and never stops the game:
// a line that cannot be written is a warning naming the file and the event is still recorded
// in memory; so is a symbolic link or anything but a regular file in the log's place, which
// is never followed nor waited on. The log is appended to, not replaced: a crash loses at
// most the line being written.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/AnalyticsValue.h"

namespace engine {

/// Parameters of one event, in order.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

/// One event as sent.
struct AnalyticsEvent {
    std::string name;
    std::string time;  // ISO-8601 UTC, "2024-05-01T18:03:12.250Z"
    AnalyticsParams params;
};

class Analytics {
public:
    Analytics() = delete;

    /// The number of events kept in memory; the oldest are dropped beyond it.
    static constexpr std::size_t kMaxRecorded = 4096;

    /// Sends one event. An empty name is a warning and nothing is sent. Does nothing while
    /// analytics are disabled.
    static void CustomEvent(std::string_view name, AnalyticsParams params = {}) noexcept;

    /// The events sent since the start or the last ClearRecorded(), oldest first.
    [[nodiscard]] static std::vector<AnalyticsEvent> RecordedEvents();
    static void ClearRecorded();

    /// While disabled nothing is written or kept. Enabled by default.
    static void SetEnabled(bool enabled);
    [[nodiscard]] static bool IsEnabled();

    /// The JSON line (without the newline) for one event.
    [[nodiscard]] static std::string ToJsonLine(const AnalyticsEvent& event);

    /// Enabled again, nothing recorded.
    static void ResetForTests();
};

}  // namespace engine
