/*
 * Builds a mission graph and runs it in passes. UpdateGraph steps the running current states,
 * which pass control by queueing enters and leaves; PerformRequests then applies these, so passing
 * control does not change current_ in the middle of a pass. Connection statuses remember which
 * paths have fired, and ResetGraph follows them to bring states back to Resting. The tree owns the
 * nodes and connections, while its other lists hold plain pointers to them. StartGraph must come
 * before the first UpdateGraph, since it queues the first state.
 */
#include "game/missions/quests/QuestTree.h"

#include <algorithm>
#include <exception>

#include "engine/core/Debug.h"
#include "game/missions/quests/QuestStates.h"
#include "game/missions/quests/TaskState.h"

namespace Ostrel::Quests {

void QuestTreeState::Step(float deltaTime) {
    elapsedTime_ += deltaTime;
    if (status_ == NodeStatus::Running) {
        OnUpdate();
    }
}

void QuestTreeState::ResetState() {
    status_ = NodeStatus::Resting;
    elapsedTime_ = 0.0f;
    if (tree_ != nullptr) {
        tree_->NotifyChanged();
    }
}

void QuestTreeState::PassControlOn() {
    for (QuestTreeConnection* connection : out_) {
        // An inactive connection is neither entered nor marked, so an AndState behind it keeps
        // waiting.
        if (!connection->active) {
            continue;
        }
        Tree().EnterState(connection->target);
        connection->status = NodeStatus::Success;
    }
    Tree().LeaveState(this);
}

QuestTreeState& QuestTree::AddNode(std::unique_ptr<QuestTreeState> node) {
    node->tree_ = this;
    nodes_.push_back(std::move(node));
    return *nodes_.back();
}

QuestTreeConnection* QuestTree::Connect(QuestTreeState& from, QuestTreeState& to,
                                        QuestTaskStatus outcome, bool active) {
    // A negative limit means no maximum. With a limit of 1 the first connection passes (0 >= 1 is
    // false) and the second is refused (1 >= 1).
    const auto full = [](int limit, std::size_t count) {
        return limit >= 0 && count >= static_cast<std::size_t>(limit);
    };
    if (full(from.MaxOutConnections(), from.out_.size())) {
        engine::Debug::LogWarningFormat("{0}: node '{1}' ({2}) takes no more out-connections",
                                        source, from.id, from.Kind());
        return nullptr;
    }
    if (full(to.MaxInConnections(), to.in_.size())) {
        engine::Debug::LogWarningFormat("{0}: node '{1}' ({2}) takes no more in-connections",
                                        source, to.id, to.Kind());
        return nullptr;
    }
    if (dynamic_cast<ChangeState*>(&from) != nullptr && dynamic_cast<TaskState*>(&to) == nullptr) {
        engine::Debug::LogWarningFormat(
            "{0}: node '{1}' (ChangeState) may lead only to tasks, not to '{2}' ({3})", source,
            from.id, to.id, to.Kind());
        return nullptr;
    }
    auto connection = std::make_unique<QuestTreeConnection>();
    connection->source = &from;
    connection->target = &to;
    connection->TaskStatus = outcome;
    connection->active = active;
    from.out_.push_back(connection.get());
    to.in_.push_back(connection.get());
    // The vector owns the connection on the heap, so the pointers in out_ and in_ stay valid as it
    // grows.
    connections_.push_back(std::move(connection));
    return connections_.back().get();
}

QuestTreeState* QuestTree::NodeAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= nodes_.size()) {
        return nullptr;
    }
    return nodes_[static_cast<std::size_t>(index)].get();
}

int QuestTree::IndexOf(const QuestTreeState& node) const {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i].get() == &node) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void QuestTree::StartGraph() {
    ResetGraph();
    if (prime_ == nullptr) {
        engine::Debug::LogWarningFormat(
            "{0}: the mission graph has no first node; a start and a finish state are added",
            source);
        // Appended after the existing nodes, so their checkpoint positions do not shift.
        prime_ = &Add<StartState>("start (added)");
        Add<FinishState>("finish (added)");
    }
    tasks_.clear();
    for (const auto& node : nodes_) {
        if (auto* task = dynamic_cast<TaskState*>(node.get())) {
            tasks_.push_back(task);
        }
    }
    current_.clear();
    EnterState(prime_);
}

void QuestTree::UpdateGraph(float deltaTime) {
    // A copy, so that a step that alters current_ does not disturb the loop.
    const std::vector<QuestTreeState*> stepped = current_;
    for (QuestTreeState* state : stepped) {
        // Checked here and not when copying, because an earlier step in this pass may have changed
        // this state's status.
        if (state->StateStatus() != NodeStatus::Running) {
            continue;
        }
        try {
            state->Step(deltaTime);
        } catch (const std::exception& error) {
            engine::Debug::LogErrorFormat("{0}: stepping node '{1}' ({2}) failed: {3}", source,
                                          state->id, state->Kind(), error.what());
        }
    }
    PerformRequests();
}

void QuestTree::PerformRequests() {
    // Taken out of the member first: an enter requested by OnEnterState lands in the emptied queue
    // and waits for the next pass. The leave queue is taken only after the enters, so a leave
    // requested there is performed in this pass.
    const std::vector<QuestTreeState*> entering = std::move(toEnter_);
    toEnter_.clear();
    for (QuestTreeState* state : entering) {
        // Two states leading to the same target in one pass enter it once; the second request is
        // dropped, though both connections are marked Success.
        if (IsCurrent(*state)) {
            continue;
        }
        current_.push_back(state);
        state->OnEnterState();
    }
    const std::vector<QuestTreeState*> leaving = std::move(toLeave_);
    toLeave_.clear();
    for (QuestTreeState* state : leaving) {
        std::erase(current_, state);
        state->OnLeaveState();
    }
}

void QuestTree::ResetGraph() {
    QuestComplete = false;
    QuestFailed = false;
    FailedTask = nullptr;
    for (const auto& node : nodes_) {
        ResetNode(*node);
    }
}

void QuestTree::ResetNode(QuestTreeState& node) {
    // Resting states end the recursion. The node and each fired connection are set to Resting
    // before the next call, so a cycle, A to B to A, stops on coming back to A.
    if (node.StateStatus() == NodeStatus::Resting) {
        return;
    }
    node.ResetState();
    for (QuestTreeConnection* connection : node.out_) {
        if (connection->status == NodeStatus::Resting) {
            continue;
        }
        connection->status = NodeStatus::Resting;
        ResetNode(*connection->target);
    }
}

bool QuestTree::EnterState(QuestTreeState* state) {
    if (state == nullptr) {
        engine::Debug::LogWarning("Tried to Enter Null State");
        return false;
    }
    toEnter_.push_back(state);
    return true;
}

bool QuestTree::LeaveState(QuestTreeState* state) {
    if (state == nullptr) {
        engine::Debug::LogWarning("Tried to Enter Null State");
        return false;
    }
    toLeave_.push_back(state);
    return true;
}

bool QuestTree::IsCurrent(const QuestTreeState& state) const {
    return std::find(current_.begin(), current_.end(), &state) != current_.end();
}

void QuestTree::RestoreCurrent(QuestTreeState& state) {
    if (!IsCurrent(state)) {
        current_.push_back(&state);
    }
}

void QuestTree::NotifyChanged() const {
    if (host.changed) {
        host.changed();
    }
}

void QuestTree::Notify(int type, const std::string& text, float seconds) const {
    if (host.notify && !text.empty()) {
        host.notify(type, text, seconds);
    }
}

void QuestTree::CompleteObjective(int index) const {
    if (host.completeObjective) {
        host.completeObjective(index);
    }
}

}  // namespace Ostrel::Quests
