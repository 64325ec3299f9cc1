#pragma once

// What the framework needs of the missions subsystem, which is built on top
// of it: the persistent campaign owner that hosts scene changes, the level
// catalogue's last level, the record of the selected level, the level's
// mission runner and the notification feed.
//
// The function seams are filled from the missions subsystem's static
// initialisers (game/missions/levels/LevelsManager.cpp and
// game/missions/quests/QuestManager.cpp); the mission runner fills its seam
// when it is created. The seams that every build of the game fills warn once
// when a call finds them unfilled: the level record, the last level and the
// carried mission state would otherwise go wrong without a word.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/framework/app/ILevelData.h"
#include "game/framework/core/Seam.h"

// The level's mission runner as the framework sees it.
class IQuestRunner {
public:
    virtual ~IQuestRunner() = default;
    // A state of the mission graph was entered or left in this frame.
    [[nodiscard]] virtual bool HasQuestTreeChanged() const = 0;
    // One flag per objective of the level: achieved.
    [[nodiscard]] virtual std::vector<bool> ObjectiveMask() const = 0;
    // Its OnQuestComplete and OnQuestFailed: raised once each, when the
    // mission reaches its completion or failure.
    virtual engine::Event<>& QuestCompleteEvent() = 0;
    virtual engine::Event<>& QuestFailedEvent() = 0;
};

class MissionsLink {
public:
    MissionsLink() = delete;

    enum class NotificationType { Info = 0, Warning = 1, Alert = 2, Quest = 3 };

    // The persistent campaign owner, made from its template when absent; null
    // when it cannot be made. Filled with `LevelsManager::Instance`.
    // Unfilled, a scene change has no host: it is refused with an error.
    static constinit inline Seam<engine::Behaviour*()> LevelsManagerInstance{
        "MissionsLink::LevelsManagerInstance", "no campaign owner: scene changes are refused"};
    // The catalogue's level `index` leads to the campaign's finish. Filled
    // with a call of `LevelsManager::IsLastLevel` on `LevelsManager::Instance`.
    // Unfilled, no level is the last: a won level shows its win panel.
    static constinit inline Seam<bool(int index)> IsLastLevel{
        "MissionsLink::IsLastLevel", "no level is the last; a won level shows its win panel",
        SeamNotice::WarnOnce};
    // A new, empty record of the selected level. Filled with the making of a
    // `LevelData`. Unfilled, the record knows no catalogue (level 0, scene
    // names as given).
    static constinit inline Seam<std::unique_ptr<ILevelData>()> MakeLevelData{
        "MissionsLink::MakeLevelData", "a level record without the catalogue",
        SeamNotice::WarnOnce};
    // Keeps the runner's mission state for the next scene. Filled with
    // `QuestManager::SaveState`. Unfilled, no mission state is carried over.
    static constinit inline Seam<void()> SaveQuestState{
        "MissionsLink::SaveQuestState", "no mission state is carried over", SeamNotice::WarnOnce};
    // Applies the kept mission state to the runner. Filled with
    // `QuestManager::LoadState`. Unfilled, nothing is applied.
    static constinit inline Seam<void()> LoadQuestState{
        "MissionsLink::LoadQuestState", "no mission state is applied", SeamNotice::WarnOnce};
    // Queues a notification of the feed. Filled by `NotificationWidget::Awake`
    // (game/missions/notifications) with a function that forwards to the live
    // widget and drops the notification while there is none. Unfilled, the
    // notification is dropped.
    static constinit inline Seam<void(NotificationType, const std::string& message, float seconds)>
        AddNotification{"MissionsLink::AddNotification", "notifications are dropped"};

    // The level's mission runner. Filled by `QuestManager::Awake`; the seam
    // reads as unfilled once the runner is destroyed. Unfilled, the level has
    // no mission: no objectives, no completion or failure, and the mission
    // graph never reads as changed.
    static constinit inline Seam<IQuestRunner> QuestRunner{
        "MissionsLink::QuestRunner", "no mission: no objectives, completion or failure"};

    // HasQuestTreeChanged of the runner; false without one.
    [[nodiscard]] static bool QuestTreeChanged() {
        return QuestRunner.Call(&IQuestRunner::HasQuestTreeChanged);
    }
};
