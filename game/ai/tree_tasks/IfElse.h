#pragma once

#include <memory>
#include <string>

#include "engine/graph/BehaviourTree.h"
#include "engine/graph/ConditionTask.h"

namespace Ostrel::AI::Tasks {

// A two-way decorator: its condition (the node's task, a condition task)
// picks the first child (true) or the second (false).
//
// - No child: Resting. No condition: the first child runs.
// - Dynamic ("isDynamic"): the condition is checked on every execute; the
//   branch not taken is reset with everything below it.
// - Static: while the node is not Running the condition is checked, and
//   once it held the node stays on its first branch (accessed) until it is
//   reset.
// - The second branch is asked for but missing (one child only): Failure.
class IfElse final : public engine::BTDecorator {
public:
    bool isDynamic = false;

    [[nodiscard]] int MaxOutConnections() const override { return 2; }
    // Takes condition tasks only; anything else leaves the node without a condition.
    bool SetTask(std::unique_ptr<engine::Task> task) override;
    [[nodiscard]] engine::Task* GetTask() const override { return condition_.get(); }
    [[nodiscard]] bool Accessed() const { return accessed_; }

protected:
    engine::Status OnExecute(engine::Component* agent, engine::Blackboard& blackboard) override;
    void OnReset() override { accessed_ = false; }

private:
    engine::Status RunBranch(std::size_t index, engine::Component* agent,
                             engine::Blackboard& blackboard);

    std::unique_ptr<engine::ConditionTask> condition_;
    bool accessed_ = false;
};

}  // namespace Ostrel::AI::Tasks
