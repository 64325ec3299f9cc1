/*
 * Gives the flow and terminal states their behaviour, either on entry or in the step that runs
 * while they are current. Passing control on only queues requests with the tree: the targets are
 * entered and the state is left after the stepping pass, not inside OnUpdate. A state whose
 * OnUpdate returns early therefore stays current and is tried again on the next pass.
 */
#include "game/missions/quests/QuestStates.h"

#include "game/framework/localization/LocalizationPool.h"
#include "game/missions/quests/QuestTree.h"
#include "game/missions/quests/TaskState.h"

namespace Ostrel::Quests {

void StartState::OnUpdate() {
    if (!OutConnections().empty()) {
        PassControlOn();
    }
}

void ActionState::ResetState() {
    QuestTreeState::ResetState();
    expired_ = false;
}

void ActionState::OnUpdate() {
    if (Platform != PlatformKind::All && Platform != kBuildPlatform) {
        return;
    }
    if ((ForceTouch == ForceTouchKind::RequireForceTouch && !kHas3DTouch) ||
        (ForceTouch == ForceTouchKind::RequireNoForceTouch && kHas3DTouch)) {
        return;
    }
    // Only ResetState clears the flag, so entering again without a reset passes control on without
    // running the actions a second time.
    if (!expired_) {
        for (const auto& action : Actions) {
            action->Execute();
        }
        expired_ = true;
    }
    if (!OutConnections().empty()) {
        PassControlOn();
    }
}

void AndState::OnUpdate() {
    if (OutConnections().empty()) {
        return;
    }
    // A connection keeps Success until the graph is reset, so the inputs may fire in different
    // passes; with no inputs there is nothing to wait for.
    for (const QuestTreeConnection* input : InConnections()) {
        if (input->status != NodeStatus::Success) {
            return;
        }
    }
    PassControlOn();
}

void ChangeState::OnUpdate() {
    if (OutConnections().empty()) {
        return;
    }
    for (QuestTreeConnection* connection : OutConnections()) {
        if (!connection->active) {
            continue;
        }
        auto* task = dynamic_cast<TaskState*>(connection->target);
        if (task == nullptr || task->StateStatus() == NodeStatus::Success) {
            continue;
        }
        // The enter is only queued while the outcome is applied now, so CompleteTask can act on a
        // task that is not current yet.
        Tree().EnterState(task);
        task->CompleteTask(connection->TaskStatus);
        connection->status = NodeStatus::Success;
    }
    Tree().LeaveState(this);
}

void ContinueState::OnEnterState() {
    QuestTreeState::OnEnterState();
    asked_ = false;
}

void ContinueState::OnUpdate() {
    if (!asked_) {
        asked_ = true;
        if (Tree().host.continueLevel) {
            Tree().host.continueLevel();
        }
    }
    if (!OutConnections().empty()) {
        PassControlOn();
    }
}

void WaitForCutsceneState::OnUpdate() {
    if (OutConnections().empty()) {
        return;
    }
    if (InConnections().empty() || InConnections().front()->status != NodeStatus::Success) {
        return;
    }
    PassControlOn();
}

void CompleteObjectiveState::OnEnterState() {
    QuestTreeState::OnEnterState();
    Tree().CompleteObjective(ObjectiveIndex);
}

void FinishState::OnEnterState() {
    QuestTreeState::OnEnterState();
    // A pool entry without a value becomes empty text, which Notify drops; completion is still
    // recorded.
    Tree().Notify(3, LocalizationPool::MissionComplete.GetValue().value_or(""), 3.0f);
    Tree().QuestComplete = true;
    Tree().CompleteObjective(0);
}

}  // namespace Ostrel::Quests
