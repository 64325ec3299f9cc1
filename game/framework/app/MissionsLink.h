#pragma once

// What the framework needs of the missions subsystem, which is built on top
// of it: the persistent campaign owner that hosts scene changes, the level
// catalogue's last level, the record of the selected level, the level's
// mission runner and the notification feed.
//
// The missions subsystem fills the hooks from its static initialisers (its
// LevelsManager, LevelData and QuestManager), so they are plain function
// pointers, set before any dynamic initialiser runs; its mission runner
// registers itself when it is created. A hook left empty makes its caller
// skip that step, as a level without a mission runner does.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/framework/app/ILevelData.h"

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

    // The persistent campaign owner (LevelsManager.Instance), made from its
    // template when absent; null when it cannot be made.
    static inline engine::Behaviour* (*LevelsManagerInstance)() = nullptr;
    // The catalogue's level `index` leads to the campaign's finish.
    static inline bool (*IsLastLevel)(int index) = nullptr;
    // A new, empty record of the selected level.
    static inline std::unique_ptr<ILevelData> (*MakeLevelData)() = nullptr;
    // Keeps the runner's mission state for the next scene (QuestManager.SaveState).
    static inline void (*SaveQuestState)() = nullptr;
    // Applies the kept mission state to the runner (QuestManager.LoadState).
    static inline void (*LoadQuestState)() = nullptr;
    // Queues a notification of the feed (NotificationWidget.AddNotification).
    static inline void (*AddNotification)(NotificationType, const std::string& message,
                                          float seconds) = nullptr;

    // `runner` must implement IQuestRunner; the link reads as empty once it
    // is destroyed.
    static void RegisterQuestRunner(engine::Component& runner);
    // The registered runner, or null.
    [[nodiscard]] static IQuestRunner* QuestRunner();
    // HasQuestTreeChanged of the runner; false without one.
    [[nodiscard]] static bool QuestTreeChanged();

private:
    static inline engine::Ref<engine::Component> runner_;
};
