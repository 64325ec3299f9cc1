/*
 * Drives a guard's open fight frame by frame, with no routine and no stored phase. Each Update
 * measures the distance afresh, picks one movement from it, and then decides on a shot separately.
 * StartTime is the only state carried between frames, and it serves only the opening delay.
 */
#include "game/ai/goals/GoalAttack.h"

#include <utility>

#include "engine/core/Transform.h"
#include "game/ai/goals/AttackSupport.h"
#include "game/ai/goals/GoalSupport.h"
#include "game/characters/character/CharacterController.h"

namespace goals = Ostrel::AI::Goals;

GoalAttack::GoalAttack(engine::Ref<engine::GameObject> target, float speed, bool useDelay)
    : DetectPlayer(std::move(target)), Speed(speed), UseDelay(useDelay), StartTime(goals::Now()) {}

void GoalAttack::Start() {
    if (Ostrel::CharacterController* character = Character.Get()) {
        // Battle mode may already be on from an earlier goal; it is then not started a second
        // time.
        if (!character->BattleModeOn) {
            character->StartBattleMode(false);
        }
    }
    StartTime = goals::Now();
}

void GoalAttack::Update() {
    engine::GameObject* target = DetectPlayer.Get();
    Ostrel::CharacterController* character = Character.Get();
    if (target == nullptr || character == nullptr) {
        return;
    }
    // With kDelay 0.5, a goal started at 10.0 s first acts at 10.5 s.
    if (UseDelay && goals::Now() - StartTime < kDelay) {
        return;
    }
    const engine::Transform& self = character->GetTransform();
    const engine::Vector3 position = self.Position();
    const float distance = engine::Vector3::Distance(position, target->GetTransform().Position());
    Ostrel::CharacterController* victim = goals::CharacterOf(target);
    if (goals::LocalPlayerDead()) {
        return;
    }
    character->StopLookAround();
    character->SetLookLocation(goals::AimPoint(*target));
    // With the default limits 2 and 1, a target at 2.0 m is walked to, at 1.5 m the guard stands,
    // and at 0.8 m it backs away.
    if (distance >= MaxBattleDistance) {
        (void)character->MoveToDestination(target->GetTransform().Position(), Speed, kReach);
        return;
    }
    if (distance < MinBattleDistance) {
        (void)character->MoveToDestination(position - self.Forward(), Speed, kReach);
    } else {
        character->StopMoving();
    }
    // A target that is not a character yields no victim: the guard still follows and watches it
    // but does not fire.
    if (victim != nullptr && !victim->Dead && goals::CheckAttack(*character, *victim)) {
        character->Fire();
    }
}

void GoalAttack::End() {
    if (Ostrel::CharacterController* character = Character.Get()) {
        character->StopBattleMode(false);
    }
}
