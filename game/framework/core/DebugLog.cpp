/*
 * Compares the channel with the Filter entries, so an empty Filter drops every message.
 */
#include "game/framework/core/DebugLog.h"

#include <algorithm>

#include "engine/core/Debug.h"

void DebugLog::Log(std::string_view message, std::string_view channel) {
    if (std::find(Filter.begin(), Filter.end(), channel) != Filter.end()) {
        engine::Debug::Log(message);
    }
}
