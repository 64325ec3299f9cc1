#pragma once

#include "engine/graph/Status.h"
#include "engine/graph/Task.h"

namespace engine {

// A task that does something over one or more ticks. The framework starts
// it (OnExecute) when its node is entered, updates it (OnUpdate) on every
// later tick while it runs, and stops it when the graph leaves it. The task
// ends itself with EndAction; an action that never ends stays Running until
// its node is reset, and it is started afresh, OnExecute again, when its
// node is entered after a reset.
class ActionTask : public Task {
public:
    // Resting before the first run and after a reset; Running while it
    // runs; Success or Failure once it ended; Error when init failed.
    [[nodiscard]] Status GetStatus() const { return status_; }
    [[nodiscard]] bool IsRunning() const { return status_ == Status::Running; }

    // ---- used by the node that holds the task ----
    // Initialises when needed; starts a resting action, updates a running
    // one; an ended one answers its result without running again.
    [[nodiscard]] Status Run(Component* agent, Blackboard& blackboard);
    // Stops a running action (OnStop(true)); back to Resting in any case.
    void Reset();
    // OnPause when running.
    void Pause();

protected:
    // When the action starts.
    virtual void OnExecute() {}
    // Every later tick while it runs.
    virtual void OnUpdate() {}
    // After it ended through EndAction (false) or when it was stopped
    // while running (true).
    virtual void OnStop(bool /*interrupted*/) {}
    // The graph was paused while the action ran.
    virtual void OnPause() {}

    // Ends the running action with Success or Failure; nothing when it is
    // not running.
    void EndAction(bool success);

private:
    Status status_ = Status::Resting;
};

// An action task that works on the component T of its agent's object.
template <class T>
using ActionTaskOf = AgentTyped<T, ActionTask>;

}  // namespace engine
