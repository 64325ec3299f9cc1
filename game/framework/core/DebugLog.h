#pragma once

#include <string>
#include <string_view>
#include <vector>

// Logging by channel: a message goes to the log only while its channel is
// listed in Filter. Nothing is listed at start.
struct DebugLog {
    DebugLog() = delete;

    static constexpr std::string_view LogAI = "AILog";
    static constexpr std::string_view LogSave = "SaveLog";

    // The channels whose messages are logged, compared exactly.
    static inline std::vector<std::string> Filter;

    // Logs `message` as an ordinary message when `channel` is in Filter.
    static void Log(std::string_view message, std::string_view channel);
};
