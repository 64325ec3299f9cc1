/*
 * Drives an action's life cycle through status_, which decides whether a call to Run starts,
 * updates or merely reports.
 */
#include "engine/graph/ActionTask.h"

namespace engine {

Status ActionTask::Run(Component* agent, Blackboard& blackboard) {
    if (!EnsureInitialized(agent, blackboard)) {
        status_ = Status::Error;
        return status_;
    }
    // Error counts as not started, so a later run whose initialisation succeeds starts the action.
    if (status_ == Status::Resting || status_ == Status::Error) {
        // Set before the hook because EndAction ignores a task that is not Running; OnExecute may
        // thus end the action at once.
        status_ = Status::Running;
        OnExecute();
    } else if (status_ == Status::Running) {
        OnUpdate();
    }
    return status_;
}

void ActionTask::Reset() {
    if (status_ == Status::Running) {
        status_ = Status::Resting;
        OnStop(true);
    }
    status_ = Status::Resting;
}

void ActionTask::Pause() {
    if (status_ == Status::Running) {
        OnPause();
    }
}

void ActionTask::EndAction(bool success) {
    if (status_ != Status::Running) {
        return;
    }
    status_ = success ? Status::Success : Status::Failure;
    OnStop(false);
}

}  // namespace engine
