#pragma once

#include "engine/core/Ref.h"

namespace Ostrel {
class CharacterController;
namespace AI::Controller {
class AbstractAIController;
}
}  // namespace Ostrel

// A guard's current activity: a plain object made by a behaviour-tree task
// and handed to its controller's SetGoal, which owns it from then on (shared,
// so that a goal replacing itself from its own Update stays alive until that
// call returns). The controller calls Start once, on the goal's first frame,
// then Update every frame, and End when the goal is replaced after it has
// started. A goal never reports completion. Every operation is empty here.
class AbstractGoal {
public:
    virtual ~AbstractGoal() = default;

    virtual void Start() {}
    virtual void Update() {}
    virtual void End() {}
    virtual void OnDrawGizmos() {}

    // Start has run (set by the controller's goal runner).
    bool GoalInitialized = false;
    // The guard's character and the controller running the goal; set by
    // SetGoal, empty once either is destroyed.
    engine::Ref<Ostrel::CharacterController> Character;
    engine::Ref<Ostrel::AI::Controller::AbstractAIController> AIController;

protected:
    AbstractGoal() = default;
    AbstractGoal(const AbstractGoal&) = default;
    AbstractGoal& operator=(const AbstractGoal&) = default;
};
