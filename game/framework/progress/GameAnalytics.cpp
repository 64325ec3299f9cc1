/*
 * Builds the parameter list of a level event and passes it to engine::Analytics. The public event
 * methods differ only in the event name and in whether the position is added; they all go through
 * Send and share the one static parameters list.
 */
#include "game/framework/progress/GameAnalytics.h"

#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/core/LocalPlayerLink.h"

bool GameAnalytics::AnalyticsEnabled() {
    return ApplicationManager::InGame();
}

void GameAnalytics::Send(const char* name, bool withPosition) {
    if (!AnalyticsEnabled()) {
        return;
    }
    // The static list still holds the previous event, and emplace_back would add to it.
    parameters.clear();
    // Without an active scene "level" is sent as an empty string.
    const engine::Scene* scene = engine::World::Current().ActiveScene();
    parameters.emplace_back("level", scene != nullptr ? scene->Name() : std::string());
    parameters.emplace_back("time", engine::Time::TimeSinceLevelLoad());
    if (withPosition) {
        const engine::Vector3 position = LocalPlayerLink::Position().value_or(engine::Vector3());
        parameters.emplace_back("x", position.x);
        parameters.emplace_back("y", position.y);
        parameters.emplace_back("z", position.z);
    }
    engine::Analytics::CustomEvent(name, parameters);
}

void GameAnalytics::LevelStartEvent() {
    Send("LevelStarted", false);
}
void GameAnalytics::LevelCompleteEvent() {
    Send("LevelComplete", false);
}
void GameAnalytics::QuestFailedEvent() {
    Send("QuestFailed", true);
}
void GameAnalytics::PlayerDiedEvent() {
    Send("PlayerDied", true);
}
void GameAnalytics::NPCKillEvent() {
    Send("NPCKilled", true);
}
void GameAnalytics::AlarmRaisedEvent() {
    Send("AlarmRaised", true);
}
