#pragma once

#include <memory>

#include "engine/graph/ActionTask.h"
#include "engine/graph/BehaviourTree.h"
#include "engine/graph/ConditionTask.h"

namespace engine {

// The leaves of a behaviour tree: each holds one task ("task" in a file)
// and has no children. A leaf that has ended keeps its status until it is
// reset: running it again does not run its task again. A leaf without a
// task answers Error.

// Runs an action task (ActionTask::Run). Resetting the node stops a running
// action; pausing the graph pauses it.
class ActionNode : public BTNode {
public:
    [[nodiscard]] int MaxOutConnections() const override { return 0; }
    bool SetTask(std::unique_ptr<Task> task) override;
    [[nodiscard]] Task* GetTask() const override { return task_.get(); }

protected:
    Status OnExecute(Component* agent, Blackboard& blackboard) override;
    void OnReset() override;
    void OnGraphPaused() override;

private:
    std::unique_ptr<ActionTask> task_;
};

// Asks a condition task: Success when it holds, Failure when not, Error
// when the task failed to initialise.
class ConditionNode : public BTNode {
public:
    [[nodiscard]] int MaxOutConnections() const override { return 0; }
    bool SetTask(std::unique_ptr<Task> task) override;
    [[nodiscard]] Task* GetTask() const override { return task_.get(); }

protected:
    Status OnExecute(Component* agent, Blackboard& blackboard) override;

private:
    std::unique_ptr<ConditionTask> task_;
};

}  // namespace engine
