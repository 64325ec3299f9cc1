/*
 * Makes a blinded guard stumble about and shoot. Start records where the guard stands and launches
 * the Wander routine, which repeats draw, move, pause and shot until it is stopped. DrawPoint
 * supplies the destinations, and both share one source of random numbers, so the order of draws
 * decides how a seeded run unfolds.
 */
#include "game/ai/goals/GoalBlind.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshPath.h"
#include "game/ai/controllers/AbstractAIHumanController.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"

GoalBlind::~GoalBlind() {
    routine_.Stop();
}

void GoalBlind::Start() {
    Ostrel::CharacterController* character = Character.Get();
    if (character != nullptr) {
        AnimationController = engine::Ref<Ostrel::Character::AnimationController>(
            character->GetAnimationController());
        character->StartBattleMode(false);
        StartPoint = character->GetTransform().Position();
    }
    SetSensesOff(true);
    // Started last, so that StartPoint, battle mode and the disabled senses are in place before
    // the first step of Wander.
    if (character != nullptr) {
        routine_ = character->StartRoutine(Wander());
    }
}

void GoalBlind::End() {
    routine_.Stop();
    SetSensesOff(false);
}

void GoalBlind::SetSensesOff(bool off) {
    auto* controller =
        dynamic_cast<Ostrel::AI::Controller::AbstractAIHumanController*>(AIController.Get());
    if (controller != nullptr) {
        controller->SetAISensorDisable(off);
    }
}

// Draws are centred on StartPoint, not on `from`, so the guard does not drift away however many
// steps it takes. On false, `point` holds the last rejected draw and must not be used.
bool GoalBlind::DrawPoint(const engine::Vector3& from, engine::Vector3& point) {
    engine::Random& draws = Generator != nullptr ? *Generator : engine::Random::Shared();
    for (int i = 0; i < kDrawsPerStep; ++i) {
        const float x = draws.Range(-kSpread, kSpread);
        const float y = draws.Range(-kSpread, kSpread);
        const float z = draws.Range(-kSpread, kSpread);
        // StartPoint (10, 0, 5) with draws 0.5, -0.2 and -1 gives (10.5, -0.2, 4).
        point = StartPoint + engine::Vector3(x, y, z);
        engine::NavMeshPath path;
        if (engine::NavMesh::CalculatePath(from, point, engine::NavMesh::AllAreas, path)) {
            return true;
        }
    }
    return false;
}

// Hosted on the character and stopped by End and by the goal's
// destruction, so `this` and the character outlive every resumption.
engine::Routine GoalBlind::Wander() {
    Ostrel::CharacterController& character = *Character.Get();
    for (;;) {
        engine::Vector3 point;
        if (DrawPoint(character.GetTransform().Position(), point)) {
            (void)character.MoveToDestination(point, 1.0f, kReach);
        } else {
            // Tested before the increment below, so only the first failed step warns.
            if (StoodSteps == 0) {
                engine::Debug::LogWarning("GoalBlind: guard '" + character.GetGameObject().Name() +
                                          "' finds no reachable point near where it was "
                                          "blinded; it stands and fires in place");
            }
            ++StoodSteps;
            character.StopMoving();
        }
        engine::Random& draws = Generator != nullptr ? *Generator : engine::Random::Shared();
        // The pause counts from the move order, not from arrival, so the shot can come while the
        // guard is still walking.
        co_await engine::WaitForSeconds(draws.Range(0.0f, kMaxPause));
        character.Fire();
    }
}
