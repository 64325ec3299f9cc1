#pragma once

// The level events reported to the analytics sink. Sent only while the
// active scene is a production level; each carries "level" (the active
// scene's name) and "time" (scaled seconds since the last single scene
// load), and the last four also "x", "y", "z" (the local player's position,
// or zeros without a player).

#include "engine/platform/Analytics.h"

class GameAnalytics {
public:
    GameAnalytics() = delete;

    // One dictionary reused for every event, cleared before each.
    static inline engine::AnalyticsParams parameters;

    [[nodiscard]] static bool AnalyticsEnabled();

    static void LevelStartEvent();
    static void LevelCompleteEvent();
    static void QuestFailedEvent();
    static void PlayerDiedEvent();
    static void NPCKillEvent();
    static void AlarmRaisedEvent();

private:
    static void Send(const char* name, bool withPosition);
};
