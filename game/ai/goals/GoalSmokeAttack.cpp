/*
 * Sends a guard's fire into a smoke cloud through two independent coroutines hosted on its
 * character. Start resolves the cloud and records the guard's position before launching them,
 * because both read that state from their first step. After that they share only the cloud's
 * descriptor and the random generator, and neither waits for the other. End and the destructor
 * both stop them through the stored handles.
 */
#include "game/ai/goals/GoalSmokeAttack.h"

#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "game/ai/goals/AttackSupport.h"
#include "game/characters/character/CharacterController.h"
#include "game/world/visibility/VisionManager.h"

namespace goals = Ostrel::AI::Goals;

GoalSmokeAttack::GoalSmokeAttack(int smokeId, float speed) : SmokeID(smokeId), Speed(speed) {}

GoalSmokeAttack::~GoalSmokeAttack() {
    reposition_.Stop();
    fire_.Stop();
}

void GoalSmokeAttack::Start() {
    Ostrel::CharacterController* character = Character.Get();
    if (character == nullptr) {
        return;
    }
    if (!character->BattleModeOn) {
        character->StartBattleMode(false);
    }
    const VisionManager* registry = VisionManager::Instance();
    Smoke = registry != nullptr ? registry->GetSmoke(SmokeID) : nullptr;
    character->StopMoving();
    // Every wander offset is added to this fixed point, so steps do not add up: from x = 10 the
    // guard stays between 9.5 and 10.5.
    StartPosition = character->GetTransform().Position();
    reposition_ = character->StartRoutine(Reposition());
    fire_ = character->StartRoutine(FireIntoSmoke());
}

void GoalSmokeAttack::End() {
    reposition_.Stop();
    fire_.Stop();
    if (Ostrel::CharacterController* character = Character.Get()) {
        character->StopBattleMode(false);
    }
}

bool GoalSmokeAttack::SmokeStands() const {
    return Smoke != nullptr && Smoke->Active;
}

engine::Random& GoalSmokeAttack::Draws() const {
    return Generator != nullptr ? *Generator : engine::Random::Shared();
}

// Both routines run on the character and are stopped by End and by the
// goal's destruction, so `this` and the character outlive every resumption.
engine::Routine GoalSmokeAttack::Reposition() {
    Ostrel::CharacterController& character = *Character.Get();
    while (SmokeStands()) {
        engine::Random& draws = Draws();
        const float x = draws.Range(-kWander, kWander);
        const float z = draws.Range(-kWander, kWander);
        // The aim is drawn only after an accepted move, so a refused one takes two numbers from
        // the generator instead of four and keeps the previous look location.
        if (character.MoveToDestination(StartPosition + engine::Vector3(x, 0.0f, z), Speed,
                                        kReach)) {
            const float u = draws.Range(-kAimSpread, kAimSpread);
            const float w = draws.Range(-kAimSpread, kAimSpread);
            character.SetLookLocation(Smoke->position + engine::Vector3(u, 0.0f, w));
        }
        co_await engine::WaitForSeconds(kPeriod);
    }
}

engine::Routine GoalSmokeAttack::FireIntoSmoke() {
    Ostrel::CharacterController& character = *Character.Get();
    // The player's death ends this loop for good, while Reposition goes on until the cloud is
    // gone.
    while (SmokeStands() && !goals::LocalPlayerDead()) {
        if (goals::HasWeapon(character)) {
            character.Fire();
        }
        co_await engine::WaitForSeconds(kPeriod);
    }
}
