/*
 * Wraps a single child and changes its result (Inverter) or runs it again over several ticks
 * (Repeater). Both reach the child through Decorated and hand an absent child's Resting up to the
 * parent.
 */
#include "engine/graph/Decorators.h"

#include "engine/graph/GraphKinds.h"

namespace engine {

namespace {

const bool kRegistered = [] {
    RegisterKind<Inverter>("Inverter").Base<BTDecorator>();
    RegisterEnum<RepeatMode>(
        "RepeatMode", {{"Times", 0}, {"UntilSuccess", 1}, {"UntilFailure", 2}, {"Forever", 3}});
    RegisterKind<Repeater>("Repeater")
        .Base<BTDecorator>()
        .Field("Mode", &Repeater::mode)
        .Field("RepeatTimes", &Repeater::repeatTimes);
    return true;
}();

}  // namespace

Status Inverter::OnExecute(Component* agent, Blackboard& blackboard) {
    Connection* child = Decorated();
    if (child == nullptr) {
        return Status::Resting;
    }
    switch (const Status s = child->Execute(agent, blackboard)) {
        case Status::Success:
            return Status::Failure;
        case Status::Failure:
            return Status::Success;
        // Running, Error and Resting have no opposite and pass unchanged.
        default:
            return s;
    }
}

Status Repeater::OnExecute(Component* agent, Blackboard& blackboard) {
    Connection* child = Decorated();
    if (child == nullptr) {
        return Status::Resting;
    }
    const Status s = child->Execute(agent, blackboard);
    // Only Success and Failure count as completed runs; an error ends the repeater whatever the
    // mode.
    if (!IsFinished(s) || s == Status::Error) {
        return s;
    }
    ++done_;
    switch (mode) {
        case RepeatMode::Times:
            // With repeatTimes = 3, the first two completed runs fall through to Running and the
            // third returns its status. Values below 1 act as 1.
            if (done_ >= (repeatTimes < 1 ? 1 : repeatTimes)) {
                return s;
            }
            break;
        case RepeatMode::UntilSuccess:
            if (s == Status::Success) {
                return s;
            }
            break;
        case RepeatMode::UntilFailure:
            if (s == Status::Failure) {
                return s;
            }
            break;
        case RepeatMode::Forever:
            break;
    }
    // Makes the child start afresh on the next tick. done_ survives, as only the repeater's own
    // reset clears it.
    child->Reset(true);
    return Status::Running;
}

}  // namespace engine
