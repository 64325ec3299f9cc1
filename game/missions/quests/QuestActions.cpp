/*
 * Carries out mission actions by handing them on: notifications go through the MissionsLink seam,
 * checkpoints to the save manager.
 */
#include "game/missions/quests/QuestActions.h"

#include "game/framework/app/MissionsLink.h"
#include "game/framework/save/SaveManager.h"

void NotificationAction::Execute() {
    // A message with no localized value shows its key instead.
    const std::string text = Message.GetValue().value_or(Message.Key());
    MissionsLink::AddNotification.Call(static_cast<MissionsLink::NotificationType>(Type), text,
                                       Time);
}

void CheckPointAction::Execute() {
    Ostrel::GameSave::SaveManager::Save(false);
}
