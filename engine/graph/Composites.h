#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graph/BehaviourTree.h"

namespace engine {

// The standard composites. Children are the outgoing connections in order.
// In all of them a child answering Resting (an inactive connection, a
// decorator without a child) counts as absent: it is passed over, and a
// composite whose children are all absent answers as for no children.

// Runs its children in order, one after the other across ticks: it
// continues with the next child when one succeeds, answers Running while
// the current child runs (and resumes with it next tick), and stops with
// the child's status when one fails or errs. Success when all succeeded
// (also with no children). A dynamic one (authored "Dynamic") runs the
// children before the running one again, afresh, on every tick: when one
// of them fails or runs, the running child is reset (its actions stopped).
class Sequencer : public BTComposite {
public:
    bool dynamic = false;

protected:
    Status OnExecute(Component* agent, Blackboard& blackboard) override;
    void OnReset() override { current_ = 0; }

private:
    std::size_t current_ = 0;
};

// Tries its children in order until one does not fail: Success as soon as
// one succeeds, Running while the current one runs (resumed next tick),
// Failure when all failed or erred (also with no children).
class Selector : public BTComposite {
protected:
    Status OnExecute(Component* agent, Blackboard& blackboard) override;
    void OnReset() override { current_ = 0; }

private:
    std::size_t current_ = 0;
};

// A selector that looks at its children from the first one on every tick:
// each child before the running one is reset and run again, and the first
// one that succeeds or runs wins. When a child before the running one wins,
// the running one is reset (its actions stopped). Failure when all failed.
class PrioritySelector : public BTComposite {
protected:
    Status OnExecute(Component* agent, Blackboard& blackboard) override;
    void OnReset() override { running_ = kNone; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t running_ = kNone;
};

enum class ParallelPolicy : std::uint8_t {
    FirstFailure,  // fails when a child fails; succeeds when all succeed in one tick
    FirstSuccess,  // succeeds when a child succeeds; fails when all fail in one tick
};

// Runs all its children on every tick: a running child goes on, and a child
// that ended in an earlier tick is reset and run afresh. The policy
// (authored "Policy") decides when it ends; otherwise it answers Running.
// When it ends, children still running are reset.
class Parallel : public BTComposite {
public:
    ParallelPolicy policy = ParallelPolicy::FirstFailure;

protected:
    Status OnExecute(Component* agent, Blackboard& blackboard) override;
};

}  // namespace engine
