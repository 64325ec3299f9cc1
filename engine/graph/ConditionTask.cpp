/*
 * Initialises the task if needed, then maps OnCheck to a status; comparing with invert by != flips
 * the answer when invert is true.
 */
#include "engine/graph/ConditionTask.h"

namespace engine {

Status ConditionTask::Evaluate(Component* agent, Blackboard& blackboard) {
    if (!EnsureInitialized(agent, blackboard)) {
        return Status::Error;
    }
    return OnCheck() != invert ? Status::Success : Status::Failure;
}

}  // namespace engine
