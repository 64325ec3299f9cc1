#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "game/ai/goals/AbstractGoal.h"

namespace Ostrel::AI::Controller {

// The base of every AI controller (guards, civilians, cameras, drones): it
// owns and runs the current goal. Every frame (Update) it first forgets the
// goal that SetGoal ended last frame, then, with a goal, calls the goal's
// Start on its first frame and its Update on every frame, counting the
// frames in FrameCount.
//
// Authored type "Ostrel.AI.Controller.AbstractAIController" (abstract).
class AbstractAIController : public engine::Behaviour {
public:
    // The goal being run; null: none.
    std::shared_ptr<AbstractGoal> CurrentGoal;
    // The goal that SetGoal ended this frame; cleared at the next frame.
    std::shared_ptr<AbstractGoal> OldGoal;
    // Frames the current goal has run; 0: it has not started.
    float FrameCount = 0.0f;

    // Makes `goal` the current goal (null: none). The same goal again does
    // nothing. A current goal that has started is ended now (its End runs,
    // it becomes OldGoal, FrameCount returns to 0); one that never started is
    // dropped without End. The new goal's Character and AIController are set
    // to this object's character and to this controller; its Start runs on
    // the next frame of the goal runner.
    void SetGoal(std::shared_ptr<AbstractGoal> goal);

    // Hooks for the kinds of controller; empty here.
    virtual void OnChangeAlertLevel() {}
    virtual void InitController() {}

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    AbstractAIController() = default;
    // The goal runner.
    void Update() override;
};

}  // namespace Ostrel::AI::Controller
