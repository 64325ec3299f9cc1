/*
 * Ticks the children in connection order without stopping early: a success in the first one still
 * lets the rest run, and the combined status is returned after the last.
 */
#include "game/ai/tree_tasks/AIParallel.h"

#include "engine/graph/Connection.h"
#include "engine/graph/GraphKinds.h"

namespace Ostrel::AI::Tasks {

namespace {

const bool kRegistered = [] {
    engine::RegisterKind<AIParallel>("AIParallel").Base<engine::BTComposite>();
    return true;
}();

}  // namespace

engine::Status AIParallel::OnExecute(engine::Component* agent, engine::Blackboard& blackboard) {
    engine::Status result = engine::Status::Running;
    finished_.clear();
    for (const auto& child : OutConnections()) {
        child->Reset(true);
        const engine::Status s = child->Execute(agent, blackboard);
        if (engine::IsFinished(s)) {
            finished_.push_back(child.get());
        }
        // Failure has no branch: children returning Failure and Running give Running, and a later
        // failure does not undo an earlier success.
        if (s == engine::Status::Success) {
            result = engine::Status::Success;
        }
    }
    return result;
}

}  // namespace Ostrel::AI::Tasks
