#pragma once

#include "engine/graph/Status.h"
#include "engine/graph/Task.h"

namespace engine {

// A task that answers true or false each time the graph asks it. The
// authored field "invert" turns the answer round.
class ConditionTask : public Task {
public:
    bool invert = false;

    // Initialises when needed; Error when init failed, else Success or
    // Failure for the (inverted) answer of OnCheck.
    [[nodiscard]] Status Evaluate(Component* agent, Blackboard& blackboard);
    // The same as a truth value: false on Error.
    [[nodiscard]] bool CheckCondition(Component* agent, Blackboard& blackboard) {
        return Evaluate(agent, blackboard) == Status::Success;
    }

protected:
    [[nodiscard]] virtual bool OnCheck() = 0;
};

// A condition task that works on the component T of its agent's object.
template <class T>
using ConditionTaskOf = AgentTyped<T, ConditionTask>;

}  // namespace engine
