#pragma once

#include "game/missions/quests/QuestTask.h"
#include "game/missions/quests/QuestTreeState.h"

namespace Ostrel::Quests {

// A task of the mission: while current it tests its complete, cancel and
// fail conditions in that order, once per pass, and ends with the first
// outcome that holds; it then routes on along the active connections that
// carry that outcome. A mandatory task that fails fails the mission.
class TaskState final : public QuestTreeState {
public:
    QuestTask Task;
    // The outcome; Complete until the task ends.
    QuestTaskStatus TaskStatus = QuestTaskStatus::Complete;

    [[nodiscard]] std::string_view Kind() const override { return "TaskState"; }
    // Ends the task with `status`: its notification, Success, the leave
    // request, the routing by outcome and, for a visible task, the task
    // sound.
    void CompleteTask(QuestTaskStatus status);

protected:
    void OnUpdate() override;

private:
    void NotifyEnd() const;
};

}  // namespace Ostrel::Quests
