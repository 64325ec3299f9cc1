#pragma once

#include <cstdint>
#include <memory>

#include "game/framework/localization/LocalizedString.h"
#include "game/missions/quests/QuestCondition.h"

// What a task of the mission graph is about: its name, whether the mission
// depends on it, and the three conditions that end it. Owned by its task
// state.
struct QuestTask {
    // Flags of NotificationStatus.
    static constexpr std::int32_t ShowOnComplete = 1;
    static constexpr std::int32_t ShowOnFail = 2;
    static constexpr std::int32_t ShowOnCancel = 4;

    LocalizedString Name{"General/TaskName"};
    // Its failure fails the mission.
    bool Mandatory = false;
    // Shown to the player; its end plays the task sound.
    bool Visible = false;
    // Quest markers may point at its target.
    bool ShowQuestMarker = true;
    std::int32_t NotificationStatus = 0;
    // Never null: a plain QuestCondition (which never holds) when not authored.
    std::unique_ptr<QuestCondition> CompleteCondition = std::make_unique<QuestCondition>();
    std::unique_ptr<QuestCondition> FailCondition = std::make_unique<QuestCondition>();
    std::unique_ptr<QuestCondition> CancelCondition = std::make_unique<QuestCondition>();
};
