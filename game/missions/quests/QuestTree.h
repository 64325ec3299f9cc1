#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/missions/quests/QuestTreeState.h"

namespace Ostrel::Quests {

class TaskState;

// What the states of a graph need of the level around it. Each hook may be
// empty: the graph then does without (tests, or a graph outside a level).
struct QuestTreeHost {
    // A state was reset (the runner's changed flag).
    std::function<void()> changed;
    // Objective `index` was achieved.
    std::function<void(int index)> completeObjective;
    // A notification of the feed: type (Info 0, Warning 1, Alert 2, Quest 3),
    // text, seconds.
    std::function<void(int type, const std::string& text, float seconds)> notify;
    // The level goes on with its next sub-scene.
    std::function<void()> continueLevel;
    // A visible task ended.
    std::function<void()> taskSound;
};

// A level's mission: an ordered list of states (a state's position in it is
// its id in checkpoints), a first state, and directed connections. Made once
// from content and stepped once per frame by the runner; main thread only.
class QuestTree {
public:
    QuestTree() = default;
    QuestTree(const QuestTree&) = delete;
    QuestTree& operator=(const QuestTree&) = delete;

    // The file the graph came from, for messages.
    std::string source;
    QuestTreeHost host;

    // Appends a state; the graph owns it.
    QuestTreeState& AddNode(std::unique_ptr<QuestTreeState> node);
    template <class T>
    T& Add(std::string id) {
        auto node = std::make_unique<T>();
        node->id = std::move(id);
        T& ref = *node;
        AddNode(std::move(node));
        return ref;
    }
    // A connection, or null when either side has its maximum of connections
    // or a change state aims at a state that is not a task (logged).
    QuestTreeConnection* Connect(QuestTreeState& from, QuestTreeState& to,
                                 QuestTaskStatus outcome = QuestTaskStatus::Complete,
                                 bool active = true);
    void SetPrimeNode(QuestTreeState* node) { prime_ = node; }
    [[nodiscard]] QuestTreeState* PrimeNode() const { return prime_; }
    [[nodiscard]] std::span<const std::unique_ptr<QuestTreeState>> Nodes() const { return nodes_; }
    // The state at `index` of the node list, or null.
    [[nodiscard]] QuestTreeState* NodeAt(int index) const;
    [[nodiscard]] int IndexOf(const QuestTreeState& node) const;

    // Reset; a graph without a first state gets a start and a finish state
    // appended; the tasks are listed; the first state is queued to enter.
    void StartGraph();
    // One pass: every Running current state is stepped (each on its own: an
    // error stepping one is logged and the others still run), then the queued
    // enters and then the queued leaves are performed.
    void UpdateGraph(float deltaTime);
    // Completion and failure cleared; every state reached from a state that
    // is not Resting is reset, with the connections that lead there.
    void ResetGraph();

    // Queue a request for the end of the pass; null is the warning "Tried to
    // Enter Null State" and false.
    bool EnterState(QuestTreeState* state);
    bool LeaveState(QuestTreeState* state);

    // The states entered and not yet left, in the order they were entered.
    [[nodiscard]] const std::vector<QuestTreeState*>& CurrentStates() const { return current_; }
    [[nodiscard]] bool IsCurrent(const QuestTreeState& state) const;
    // For the restore: the set emptied together with the requests not yet
    // performed (a restore that follows the start before any pass would
    // otherwise enter the first state again and rerun what follows it), and
    // a state put back without its enter.
    void ClearCurrentStates() {
        current_.clear();
        toEnter_.clear();
        toLeave_.clear();
    }
    void RestoreCurrent(QuestTreeState& state);

    // Every task state in node order, listed when the graph starts.
    [[nodiscard]] const std::vector<TaskState*>& Tasks() const { return tasks_; }

    bool QuestComplete = false;
    bool QuestFailed = false;
    TaskState* FailedTask = nullptr;

    // Hooks of the host, each a no-op when empty.
    void NotifyChanged() const;
    void Notify(int type, const std::string& text, float seconds) const;
    void CompleteObjective(int index) const;

private:
    void ResetNode(QuestTreeState& node);
    void PerformRequests();

    std::vector<std::unique_ptr<QuestTreeState>> nodes_;
    std::vector<std::unique_ptr<QuestTreeConnection>> connections_;
    QuestTreeState* prime_ = nullptr;
    std::vector<QuestTreeState*> current_;
    std::vector<QuestTreeState*> toEnter_;
    std::vector<QuestTreeState*> toLeave_;
    std::vector<TaskState*> tasks_;
};

}  // namespace Ostrel::Quests
