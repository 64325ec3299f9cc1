#include "engine/graph/Node.h"

#include "engine/graph/Connection.h"
#include "engine/graph/Task.h"

namespace engine {

Node::~Node() = default;

std::string Node::DisplayName() const {
    return name_.empty() ? kind_ : name_;
}

bool Node::SetTask(std::unique_ptr<Task> /*task*/) {
    return false;
}

Status Node::Execute(Component* agent, Blackboard& blackboard) {
    status_ = OnExecute(agent, blackboard);
    return status_;
}

Status Node::OnExecute(Component* /*agent*/, Blackboard& /*blackboard*/) {
    return status_;
}

void Node::Reset(bool recursively) {
    if (status_ == Status::Resting) {
        return;
    }
    // Resting before anything else, so that a cycle back to this node stops.
    status_ = Status::Resting;
    OnReset();
    if (recursively) {
        for (const auto& c : out_) {
            c->Reset(true);
        }
    }
}

void Node::AttachTask(Task& task, Node& node) {
    task.node_ = &node;
}

}  // namespace engine
