/*
 * Turns each event into a JSON line, appends it to the log file and keeps a copy in a bounded
 * queue. CustomEvent checks the enabled flag, then Send stamps the time, formats the line and
 * resolves the path before taking the lock. The append and the queue update happen under that one
 * lock, so file and memory keep events in the same order.
 */
#include "engine/platform/Analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>
#include <span>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/serialization/DataFile.h"

namespace engine {
namespace {

constexpr std::string_view kFileName = "analytics.log";

struct AnalyticsState {
    std::mutex mutex;  // guards everything below and the log file's appends
    std::deque<AnalyticsEvent> recorded;
    bool enabled = true;
};

// Built on first use, so a call made during static initialisation still finds a constructed mutex.
AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[64];  // room for any year the int fields can hold
    // tm counts years from 1900 and months from 0: March 2024 arrives as 124 and 2.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(millis < 0 ? millis + 1000 : millis));
    return text;
}

void Send(std::string_view name, AnalyticsParams params) {
    if (name.empty()) {
        Debug::LogWarning("Analytics: an event without a name was not sent");
        return;
    }
    AnalyticsEvent event{std::string(name), UtcNow(), std::move(params)};
    const std::string line = Analytics::ToJsonLine(event) + "\n";
    // Resolved before locking, because PersistentDataPath may log, and a log sink that used
    // Analytics would wait on a mutex its own thread holds.
    const std::string file = Application::PersistentDataPath() + "/" + std::string(kFileName);
    std::string failure;
    {
        AnalyticsState& state = State();
        const std::lock_guard lock(state.mutex);
        // Asked again under the lock: analytics may have been switched off since CustomEvent
        // looked.
        if (!state.enabled) {
            return;
        }
        // Appended under the lock so that lines of two threads never interleave; a link or a
        // FIFO in the log's place is refused, never followed or waited on.
        if (const SerialStatus appended = AppendDataFile(file, std::as_bytes(std::span(line)));
            !appended) {
            // Only noted here; the warning waits until the lock is released.
            failure = appended.Error().what;
        }
        state.recorded.push_back(std::move(event));
        if (state.recorded.size() > Analytics::kMaxRecorded) {
            state.recorded.pop_front();
        }
    }
    if (!failure.empty()) {
        Debug::LogWarningFormat("Analytics: cannot append event \"{0}\" to {1}: {2}", name, file,
                                failure);
    }
}

}  // namespace

void Analytics::CustomEvent(std::string_view name, AnalyticsParams params) noexcept {
    try {
        if (!IsEnabled()) {
            return;  // before any work: a disabled game pays nothing per event
        }
        Send(name, std::move(params));
    } catch (const std::exception& e) {
        // Formatting the warning can throw too, and an exception leaving a noexcept function would
        // terminate the program.
        try {
            Debug::LogWarningFormat("Analytics: event \"{0}\" was not sent: {1}", name, e.what());
        } catch (...) {
            // Out of memory while reporting: the event is lost, the game goes on.
        }
    } catch (...) {
    }
}

std::string Analytics::ToJsonLine(const AnalyticsEvent& event) {
    // The ordered type keeps insertion order where plain json would sort the keys. Starting from
    // object() makes an event without parameters print {} instead of null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.params) {
        // A repeated key overwrites the value but keeps its first position: a=1, b=2, a=3 gives
        // {"a":3,"b":2}.
        params[key] =
            std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value.Get());
    }
    nlohmann::ordered_json line;
    line["event"] = event.name;
    line["time"] = event.time;
    line["params"] = std::move(params);
    // Indent -1 keeps the event on one line; the replace handler substitutes invalid UTF-8, on
    // which the default handler throws.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<AnalyticsEvent> Analytics::RecordedEvents() {
    AnalyticsState& state = State();
    const std::lock_guard lock(state.mutex);
    // A copy, so the caller can read it without the lock.
    return {state.recorded.begin(), state.recorded.end()};
}

void Analytics::ClearRecorded() {
    AnalyticsState& state = State();
    const std::lock_guard lock(state.mutex);
    state.recorded.clear();
}

void Analytics::SetEnabled(bool enabled) {
    AnalyticsState& state = State();
    const std::lock_guard lock(state.mutex);
    state.enabled = enabled;
}

bool Analytics::IsEnabled() {
    AnalyticsState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.enabled;
}

void Analytics::ResetForTests() {
    AnalyticsState& state = State();
    const std::lock_guard lock(state.mutex);
    state.recorded.clear();
    state.enabled = true;
}

}  // namespace engine
