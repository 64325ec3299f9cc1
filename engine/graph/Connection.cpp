/*
 * Forwards execution and resets to the target node while mirroring its last status.
 */
#include "engine/graph/Connection.h"

#include "engine/graph/Node.h"

namespace engine {

Connection::~Connection() = default;

Status Connection::Execute(Component* agent, Blackboard& blackboard) {
    if (!active_) {
        return Status::Resting;
    }
    status_ = target_->Execute(agent, blackboard);
    return status_;
}

void Connection::Reset(bool recursively) {
    if (status_ == Status::Resting) {
        return;
    }
    // Set before the recursion, so a reset that comes back here through a cycle stops at the check
    // above.
    status_ = Status::Resting;
    if (recursively) {
        target_->Reset(true);
    }
}

}  // namespace engine
