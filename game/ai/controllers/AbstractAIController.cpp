/*
 * Runs one goal at a time through Start, Update and End. Update works on a local copy of the
 * current goal and compares it with CurrentGoal after each call, so a goal switched from inside
 * another first runs on a later Update. The two methods share FrameCount: SetGoal zeroes it, and a
 * zero makes Update call Start.
 */
#include "game/ai/controllers/AbstractAIController.h"

#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "game/characters/character/CharacterController.h"

namespace Ostrel::AI::Controller {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AbstractAIController>("Ostrel.AI.Controller.AbstractAIController")
        .Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void AbstractAIController::Update() {
    OldGoal.reset();
    // Held for the calls: a goal may replace itself from its own Start or Update.
    const std::shared_ptr<AbstractGoal> goal = CurrentGoal;
    if (!goal) {
        return;
    }
    if (FrameCount == 0.0f) {
        goal->Start();
        goal->GoalInitialized = true;
    }
    if (CurrentGoal != goal) {
        return;
    }
    goal->Update();
    // If the goal replaced itself during Update, SetGoal has already put FrameCount back to 0.
    // Counting here as well would make it 1, and the new goal would never get its Start.
    if (CurrentGoal == goal) {
        FrameCount += 1.0f;
    }
}

void AbstractAIController::SetGoal(std::shared_ptr<AbstractGoal> goal) {
    if (goal == CurrentGoal) {
        return;
    }
    if (CurrentGoal && CurrentGoal->GoalInitialized) {
        OldGoal = CurrentGoal;
        FrameCount = 0.0f;
        OldGoal->End();
    }
    FrameCount = 0.0f;
    CurrentGoal = std::move(goal);
    if (CurrentGoal) {
        CurrentGoal->Character =
            engine::Ref<CharacterController>(GetComponent<CharacterController>());
        CurrentGoal->AIController = engine::Ref<AbstractAIController>(this);
    }
}

}  // namespace Ostrel::AI::Controller
