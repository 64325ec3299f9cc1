/*
 * Pulls a guard out of a fight and sends it to a given place. Start launches a one-shot routine
 * that does all the work, and End only cuts that routine short.
 */
#include "game/ai/goals/GoalRetreat.h"

#include "game/characters/character/CharacterController.h"
#include "game/characters/character/MovementController.h"

GoalRetreat::GoalRetreat(const engine::Vector3& position, float speed)
    : Speed(speed), Position(position) {}

GoalRetreat::~GoalRetreat() {
    // Retreat reads Position and Speed after its wait, so the routine must not outlive the goal.
    routine_.Stop();
}

void GoalRetreat::Start() {
    if (Ostrel::CharacterController* character = Character.Get()) {
        routine_ = character->StartRoutine(Retreat());
    }
}

void GoalRetreat::End() {
    routine_.Stop();
}

engine::Routine GoalRetreat::Retreat() {
    Ostrel::CharacterController& character = *Character.Get();
    character.StopBattleMode(false);
    if (auto* movement = character.GetMovementController()) {
        movement->StopMoving();
    }
    co_await engine::WaitForSeconds(kStandSeconds);
    (void)character.MoveToDestination(Position, Speed, 0.1f);
}
