#pragma once

// The action kinds the mission graph's content can name in this build. Each
// makes one change to the running level when its action state runs it.

#include <string>

#include "game/framework/localization/LocalizedString.h"
#include "game/missions/quests/QuestAction.h"

// Posts a notification of the feed: type (Info 0, Warning 1, Alert 2, Quest
// 3), the text of Message, Time seconds.
class NotificationAction final : public QuestAction {
public:
    int Type = 0;
    LocalizedString Message{"General/Default"};
    float Time = 3.0f;
    void Execute() override;
};

// Saves a checkpoint of the level (with the checkpoint notification).
class CheckPointAction final : public QuestAction {
public:
    void Execute() override;
};
