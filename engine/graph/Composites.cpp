/*
 * Implements the composites that decide which children run in a tick and how their results
 * combine. The position kept between ticks (current_ or running_) lets a running child resume,
 * while Parallel keeps none and relies on the connections' statuses. Children are run and reset
 * through their connections, so an inactive one simply answers Resting.
 */
#include "engine/graph/Composites.h"

#include "engine/graph/GraphKinds.h"

namespace engine {

namespace {

const bool kRegistered = [] {
    RegisterKind<Sequencer>("Sequencer").Base<BTComposite>().Field("Dynamic", &Sequencer::dynamic);
    RegisterKind<Selector>("Selector").Base<BTComposite>();
    RegisterKind<PrioritySelector>("PrioritySelector").Base<BTComposite>();
    RegisterEnum<ParallelPolicy>("ParallelPolicy", {{"FirstFailure", 0}, {"FirstSuccess", 1}});
    RegisterKind<Parallel>("Parallel").Base<BTComposite>().Field("Policy", &Parallel::policy);
    return true;
}();

bool Failed(Status s) {
    return s == Status::Failure || s == Status::Error;
}

}  // namespace

Status Sequencer::OnExecute(Component* agent, Blackboard& blackboard) {
    const auto children = OutConnections();
    // Kept from the last tick, because current_ is overwritten below while the old running child
    // may still need a reset.
    const std::size_t running = current_;
    for (std::size_t i = dynamic ? 0 : current_; i < children.size(); ++i) {
        const bool earlier = i < running;
        if (earlier) {
            children[i]->Reset(true);
        }
        const Status s = children[i]->Execute(agent, blackboard);
        // Success and Resting both move on, which is how an absent child is passed over.
        if (s != Status::Running && !Failed(s)) {
            continue;
        }
        // An earlier child now holds the sequence, so the old running child must stop. With
        // running = 2 and child 0 failing, child 2 is reset and current_ becomes 0. The bound
        // check covers a sequence that had already completed.
        if (earlier && running < children.size()) {
            children[running]->Reset(true);
        }
        current_ = i;
        return s;
    }
    // Past the end, so a non-dynamic sequence executed again without a reset answers Success and
    // runs nothing.
    current_ = children.size();
    return Status::Success;
}

Status Selector::OnExecute(Component* agent, Blackboard& blackboard) {
    const auto children = OutConnections();
    // current_ stays on the child that runs or succeeds; failed, erred and absent children are not
    // tried again until OnReset.
    for (; current_ < children.size(); ++current_) {
        const Status s = children[current_]->Execute(agent, blackboard);
        if (s == Status::Running || s == Status::Success) {
            return s;
        }
    }
    return Status::Failure;
}

Status PrioritySelector::OnExecute(Component* agent, Blackboard& blackboard) {
    const auto children = OutConnections();
    for (std::size_t i = 0; i < children.size(); ++i) {
        Connection& child = *children[i];
        // kNone matches no index, so with nothing running every child visited is reset first. The
        // running child is spared and resumes.
        if (i != running_) {
            // A branch looked at again starts afresh.
            child.Reset(true);
        }
        const Status s = child.Execute(agent, blackboard);
        if (s != Status::Running && s != Status::Success) {
            continue;
        }
        if (running_ != kNone && running_ != i && running_ < children.size()) {
            children[running_]->Reset(true);
        }
        // Only a running winner is remembered; after a success the next execution starts all
        // children afresh.
        running_ = s == Status::Running ? i : kNone;
        return s;
    }
    // No child won, so the one that ran last tick has ended or become inactive. Its connection is
    // reset, which has no effect if it already rests.
    if (running_ != kNone && running_ < children.size()) {
        children[running_]->Reset(true);
    }
    running_ = kNone;
    return Status::Failure;
}

Status Parallel::OnExecute(Component* agent, Blackboard& blackboard) {
    const auto children = OutConnections();
    std::size_t counted = 0;
    std::size_t succeeded = 0;
    std::size_t failed = 0;
    Status result = Status::Running;
    for (const auto& child : children) {
        if (IsFinished(child->GetStatus())) {
            child->Reset(true);
        }
        const Status s = child->Execute(agent, blackboard);
        // Absent children stay out of counted, or they would keep the totals below from ever
        // matching.
        if (s == Status::Resting) {
            continue;
        }
        ++counted;
        succeeded += s == Status::Success ? 1 : 0;
        failed += Failed(s) ? 1 : 0;
        if (policy == ParallelPolicy::FirstFailure && Failed(s)) {
            result = s;
            break;
        }
        if (policy == ParallelPolicy::FirstSuccess && s == Status::Success) {
            result = s;
            break;
        }
    }
    if (result == Status::Running) {
        // Success, Running, Success gives counted = 3 and succeeded = 2, so the node stays
        // Running. With no counted child both sides are 0: FirstFailure answers Success and
        // FirstSuccess answers Failure.
        if (policy == ParallelPolicy::FirstFailure && succeeded == counted) {
            result = Status::Success;
        } else if (policy == ParallelPolicy::FirstSuccess && failed == counted) {
            result = Status::Failure;
        }
    }
    if (result != Status::Running) {
        // Also reaches children after the one that broke the loop, which may still be Running from
        // an earlier tick.
        for (const auto& child : children) {
            if (child->GetStatus() == Status::Running) {
                child->Reset(true);
            }
        }
    }
    return result;
}

}  // namespace engine
