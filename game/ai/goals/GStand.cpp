/*
 * Keeps a guard at its post. Start launches one endless routine that measures the distance to
 * StartPoint and either holds the guard facing StartLookDirection or sends it back. The loop has
 * no exit of its own, so End or the destructor must stop it.
 */
#include "game/ai/goals/GStand.h"

#include "engine/core/Transform.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/MovementController.h"

namespace {
constexpr float kStep = 0.25f;
constexpr float kReach = 0.1f;
}  // namespace

GStand::GStand(const engine::Vector3& startPoint, const engine::Vector3& startLookDirection,
               float speed)
    : StartPoint(startPoint), StartLookDirection(startLookDirection), Speed(speed) {}

GStand::~GStand() {
    routine_.Stop();
}

void GStand::Start() {
    Ostrel::CharacterController* character = Character.Get();
    // Stand dereferences both the character and its movement controller untested, so it is started
    // only when both exist.
    if (character != nullptr && character->GetMovementController() != nullptr) {
        routine_ = character->StartRoutine(Stand());
    }
}

void GStand::End() {
    routine_.Stop();
}

engine::Routine GStand::Stand() {
    Ostrel::CharacterController& character = *Character.Get();
    auto& movement = *character.GetMovementController();
    co_await engine::WaitForSeconds(kStep);
    for (;;) {
        const float distance =
            engine::Vector3::Distance(character.GetTransform().Position(), StartPoint);
        if (distance <= movement.StopDistance) {
            // Repeated on each pass, so a guard turned away while standing is brought back to its
            // facing.
            movement.SetFacingDirection(StartLookDirection);
            movement.StopMoving();
            co_await engine::WaitForSeconds(kStep);
            continue;
        }
        // A pass that walks waits before and after the order, so moves are ordered about 0.5 s
        // apart, while a standing guard is checked every 0.25 s.
        co_await engine::WaitForSeconds(kStep);
        if (character.MoveToDestination(StartPoint, Speed, kReach)) {
            character.StopLookAround();
        }
        co_await engine::WaitForSeconds(kStep);
    }
}
