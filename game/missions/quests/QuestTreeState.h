#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Quests {

// A task's outcome; the values are stored in checkpoints.
enum class QuestTaskStatus : std::int32_t { Complete = 0, Cancel = 1, Fail = 2 };

// The status of a state or a connection; the values are stored in
// checkpoints.
enum class NodeStatus : std::int32_t {
    Failure = 0,
    Success = 1,
    Running = 2,
    Resting = 3,
    Error = 4
};

class QuestTree;
class QuestTreeState;

// A directed connection between two states of one graph. Owned by the graph;
// the states it joins live as long as the graph.
struct QuestTreeConnection {
    QuestTreeState* source = nullptr;
    QuestTreeState* target = nullptr;
    // Leaving a task: the outcome that takes this connection. Leaving a
    // change state: the outcome forced on the target task.
    QuestTaskStatus TaskStatus = QuestTaskStatus::Complete;
    // Set in authoring; an inactive connection is never taken.
    bool active = true;
    // Success once control passed along it; Resting after a reset.
    NodeStatus status = NodeStatus::Resting;
};

// The base of every state of the mission graph. A state never enters or
// leaves another directly: it queues the request on its graph, which performs
// all requests at the end of the pass. Owned by its graph.
class QuestTreeState {
public:
    virtual ~QuestTreeState() = default;

    // The kind's name as authored ("TaskState").
    [[nodiscard]] virtual std::string_view Kind() const = 0;
    // Connection limits of the kind; -1 is unlimited.
    [[nodiscard]] virtual int MaxInConnections() const { return -1; }
    [[nodiscard]] virtual int MaxOutConnections() const { return -1; }
    [[nodiscard]] virtual bool MayBeFirst() const { return false; }

    // The authored id, for messages; never saved.
    std::string id;

    [[nodiscard]] NodeStatus StateStatus() const { return status_; }
    void SetStateStatus(NodeStatus status) { status_ = status; }
    // Scaled seconds summed over the passes in which the state was stepped.
    [[nodiscard]] float elapsedTime() const { return elapsedTime_; }
    [[nodiscard]] QuestTree& Tree() const { return *tree_; }
    [[nodiscard]] const std::vector<QuestTreeConnection*>& OutConnections() const { return out_; }
    [[nodiscard]] const std::vector<QuestTreeConnection*>& InConnections() const { return in_; }

    // One pass: elapsed time grows; then, while Running, the kind's work.
    void Step(float deltaTime);
    virtual void OnEnterState() { status_ = NodeStatus::Running; }
    virtual void OnLeaveState() { status_ = NodeStatus::Success; }
    // Resting, elapsed time 0, and the runner told that the graph changed.
    virtual void ResetState();

protected:
    virtual void OnUpdate() {}
    // Enters the target of every active out-connection (marking it Success),
    // then leaves this state.
    void PassControlOn();

private:
    friend class QuestTree;
    QuestTree* tree_ = nullptr;
    std::vector<QuestTreeConnection*> out_;
    std::vector<QuestTreeConnection*> in_;
    NodeStatus status_ = NodeStatus::Resting;
    float elapsedTime_ = 0.0f;
};

}  // namespace Ostrel::Quests
