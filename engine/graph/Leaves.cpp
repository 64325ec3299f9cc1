/*
 * Registers the leaf and task kinds at static initialisation and runs the one task a leaf holds.
 * SetTask moves a task of the right sort into the node; OnExecute, reached through Node::Execute,
 * hands it the agent and blackboard, and the answer becomes the status that the next call checks
 * first.
 */
#include "engine/graph/Leaves.h"

#include "engine/graph/GraphKinds.h"

namespace engine {

namespace {

const bool kRegistered = [] {
    RegisterKind<ActionNode>("ActionNode").Base<BTNode>();
    RegisterKind<ConditionNode>("ConditionNode").Base<BTNode>();
    RegisterKind<ActionTask>("ActionTask").Base<Task>();
    RegisterKind<ConditionTask>("ConditionTask")
        .Base<Task>()
        .Field("invert", &ConditionTask::invert);
    return true;
}();

// Takes `task` when it is a T; the task is dropped otherwise.
template <class T>
bool Adopt(std::unique_ptr<Task>& task, std::unique_ptr<T>& slot) {
    // The cast is tested before the release, so on a mismatch the slot keeps its earlier task and
    // `task` destroys the refused one when SetTask returns.
    auto* typed = dynamic_cast<T*>(task.get());
    if (typed == nullptr) {
        return false;
    }
    task.release();
    slot.reset(typed);
    return true;
}

}  // namespace

bool ActionNode::SetTask(std::unique_ptr<Task> task) {
    if (!Adopt(task, task_)) {
        return false;
    }
    AttachTask(*task_, *this);
    return true;
}

Status ActionNode::OnExecute(Component* agent, Blackboard& blackboard) {
    if (IsFinished(GetStatus())) {
        return GetStatus();
    }
    // This Error is stored as the status and counts as finished, so a task set afterwards does not
    // run until the node is reset.
    if (!task_) {
        return Status::Error;
    }
    return task_->Run(agent, blackboard);
}

void ActionNode::OnReset() {
    if (task_) {
        task_->Reset();
    }
}

void ActionNode::OnGraphPaused() {
    if (task_) {
        task_->Pause();
    }
}

bool ConditionNode::SetTask(std::unique_ptr<Task> task) {
    if (!Adopt(task, task_)) {
        return false;
    }
    AttachTask(*task_, *this);
    return true;
}

Status ConditionNode::OnExecute(Component* agent, Blackboard& blackboard) {
    if (IsFinished(GetStatus())) {
        return GetStatus();
    }
    if (!task_) {
        return Status::Error;
    }
    return task_->Evaluate(agent, blackboard);
}

}  // namespace engine
