/*
 * Ends a mission task with the first outcome whose condition holds and passes control on along the
 * connections that carry it. While the task is running, OnUpdate tests the conditions and hands
 * the result to CompleteTask, which records it, lets NotifyEnd tell the player and asks the graph
 * to leave this state and enter the next ones. Those requests wait for the end of the pass.
 */
#include "game/missions/quests/TaskState.h"

#include "game/framework/localization/LocalizationPool.h"
#include "game/missions/quests/QuestTree.h"

namespace Ostrel::Quests {

namespace {

constexpr int kInfo = 0;
constexpr int kAlert = 2;
constexpr int kQuest = 3;
constexpr float kNotificationSeconds = 3.0f;

// The current language's text; the key itself when the table lacks it, so
// that a missing entry shows as such instead of an empty notification.
std::string TextOf(const LocalizedString& text) {
    return text.GetValue().value_or(text.Key());
}

// Needs all bits of `flag`: value 4 with flag 6 gives 4, which is not 6, so false.
bool HasFlag(std::int32_t value, std::int32_t flag) {
    return (value & flag) == flag;
}

}  // namespace

void TaskState::OnUpdate() {
    // The order settles ties: when the complete and fail conditions hold in the same pass, the
    // task completes and the failure is not looked at.
    if (Task.CompleteCondition->Check()) {
        CompleteTask(QuestTaskStatus::Complete);
    } else if (Task.CancelCondition->Check()) {
        CompleteTask(QuestTaskStatus::Cancel);
    } else if (Task.FailCondition->Check()) {
        CompleteTask(QuestTaskStatus::Fail);
    }
}

void TaskState::CompleteTask(QuestTaskStatus status) {
    if (status == QuestTaskStatus::Fail && Task.Mandatory) {
        Tree().QuestFailed = true;
        Tree().FailedTask = this;
    }
    // Must come before NotifyEnd and the routing, as both read the member and not the parameter.
    TaskStatus = status;
    NotifyEnd();
    SetStateStatus(NodeStatus::Success);
    Tree().LeaveState(this);
    // Each match is taken, so one outcome can start several states; without a match nothing
    // follows this task.
    for (QuestTreeConnection* connection : OutConnections()) {
        if (connection->active && connection->TaskStatus == TaskStatus) {
            Tree().EnterState(connection->target);
            connection->status = NodeStatus::Success;
        }
    }
    if (Task.Visible && Tree().host.taskSound) {
        Tree().host.taskSound();
    }
}

void TaskState::NotifyEnd() const {
    const std::string name = TextOf(Task.Name);
    switch (TaskStatus) {
        case QuestTaskStatus::Complete:
            if (HasFlag(Task.NotificationStatus, QuestTask::ShowOnComplete)) {
                Tree().Notify(kQuest, TextOf(LocalizationPool::ObjectiveComplete) + name,
                              kNotificationSeconds);
            }
            break;
        case QuestTaskStatus::Cancel:
            if (HasFlag(Task.NotificationStatus, QuestTask::ShowOnCancel)) {
                Tree().Notify(kInfo, TextOf(LocalizationPool::ObjectiveCanceled) + name,
                              kNotificationSeconds);
            }
            break;
        case QuestTaskStatus::Fail:
            // An optional task fails without a message, even with ShowOnFail set.
            if (Task.Mandatory && HasFlag(Task.NotificationStatus, QuestTask::ShowOnFail)) {
                Tree().Notify(kAlert, TextOf(LocalizationPool::ObjectiveFailed) + name,
                              kNotificationSeconds);
            }
            break;
    }
}

}  // namespace Ostrel::Quests
