/*
 * Runs one of at most two child branches, chosen by a condition, and registers itself as a graph
 * node kind. OnExecute settles the choice and RunBranch carries it out, so a missing branch is
 * handled in one place. In static mode the choice lives in accessed_ between executes, and OnReset
 * clears it.
 */
#include "game/ai/tree_tasks/IfElse.h"

#include "engine/graph/Connection.h"
#include "engine/graph/GraphKinds.h"

namespace Ostrel::AI::Tasks {

namespace {

const bool kRegistered = [] {
    engine::RegisterKind<IfElse>("IfElse").Base<engine::BTDecorator>().Field("isDynamic",
                                                                             &IfElse::isDynamic);
    return true;
}();

}  // namespace

bool IfElse::SetTask(std::unique_ptr<engine::Task> task) {
    auto* typed = dynamic_cast<engine::ConditionTask*>(task.get());
    if (typed == nullptr) {
        condition_.reset();
        return false;
    }
    // Ownership moves only after the cast succeeded; a rejected task is still held by the
    // parameter and dies with it.
    task.release();
    condition_.reset(typed);
    AttachTask(*condition_, *this);
    return true;
}

engine::Status IfElse::RunBranch(std::size_t index, engine::Component* agent,
                                 engine::Blackboard& blackboard) {
    const auto children = OutConnections();
    if (index >= children.size()) {
        return engine::Status::Failure;
    }
    return children[index]->Execute(agent, blackboard);
}

engine::Status IfElse::OnExecute(engine::Component* agent, engine::Blackboard& blackboard) {
    const auto children = OutConnections();
    if (children.empty()) {
        return engine::Status::Resting;
    }
    if (!condition_) {
        return RunBranch(0, agent, blackboard);
    }
    if (isDynamic) {
        const bool holds = condition_->CheckCondition(agent, blackboard);
        const std::size_t leave = holds ? 1 : 0;
        if (leave < children.size()) {
            children[leave]->Reset(true);
        }
        return RunBranch(holds ? 0 : 1, agent, blackboard);
    }
    // A Running second branch goes on without a new check; once it finishes, the next execute asks
    // again and may switch to the first.
    if (GetStatus() != engine::Status::Running && condition_->CheckCondition(agent, blackboard)) {
        accessed_ = true;
    }
    return RunBranch(accessed_ ? 0 : 1, agent, blackboard);
}

}  // namespace Ostrel::AI::Tasks
