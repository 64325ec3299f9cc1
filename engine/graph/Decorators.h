#pragma once

#include <cstdint>

#include "engine/graph/BehaviourTree.h"

namespace engine {

// The standard decorators. Without a child (or with an inactive one) a
// decorator answers Resting, which its parent passes over.

// Success for a failed child, Failure for a successful one; Running and
// Error pass through.
class Inverter : public BTDecorator {
protected:
    Status OnExecute(Component* agent, Blackboard& blackboard) override;
};

enum class RepeatMode : std::uint8_t {
    Times,         // "RepeatTimes" runs (at least one), then the last result
    UntilSuccess,  // until the child succeeds
    UntilFailure,  // until the child fails
    Forever,       // never ends by itself
};

// Runs its child again after it ends, one run per tick at most: a child
// that ends is reset and the repeater answers Running, until the mode says
// it is done; it then answers the child's last status. A child that errs
// ends the repeater with Error.
class Repeater : public BTDecorator {
public:
    RepeatMode mode = RepeatMode::Times;
    std::int32_t repeatTimes = 1;

protected:
    Status OnExecute(Component* agent, Blackboard& blackboard) override;
    void OnReset() override { done_ = 0; }

private:
    std::int32_t done_ = 0;
};

}  // namespace engine
