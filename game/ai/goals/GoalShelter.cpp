/*
 * Sends a guard into a cover and turns it once on arrival. Start does the claiming and orders the
 * walk; Update only waits for the guard to get there. NeedRotate links the two: it is set only
 * after a successful claim, so Update stays idle otherwise.
 */
#include "game/ai/goals/GoalShelter.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ai/tree_tasks/Shelter.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/MovementController.h"

GoalShelter::GoalShelter(engine::Ref<engine::GameObject> shelter, float speed)
    : Speed(speed), Shelter(std::move(shelter)) {}

void GoalShelter::Start() {
    engine::GameObject* object = Shelter.Get();
    Ostrel::CharacterController* character = Character.Get();
    if (object == nullptr || character == nullptr) {
        return;
    }
    const auto* cover = object->GetComponent<Ostrel::Shelter>();
    // Any owner counts, this same guard included: a cover it already holds is not taken again.
    if (cover == nullptr || cover->Owner.Get() != nullptr) {
        return;
    }
    character->StartBattleMode(false);
    (void)character->MoveToDestination(object->GetTransform().Position(), Speed, 0.1f);
    // The claim is made whether or not the move above was accepted.
    Ostrel::ShelterManager::SetOwner(object, character);
    NeedRotate = true;
}

void GoalShelter::Update() {
    engine::GameObject* object = Shelter.Get();
    Ostrel::CharacterController* character = Character.Get();
    if (!NeedRotate || object == nullptr || character == nullptr) {
        return;
    }
    const engine::Transform& at = object->GetTransform();
    // The limit is wider than the 0.1 passed to the move, so a guard that stops at the edge of its
    // reach still counts as arrived.
    if (engine::Vector3::Distance(character->GetTransform().Position(), at.Position()) >= 0.2f) {
        return;
    }
    character->StopMoving();
    if (auto* movement = character->GetMovementController()) {
        movement->SetLookDirection(at.Forward(), false);
    }
    // Keeps the stop and the turn from being repeated every frame.
    NeedRotate = false;
}

void GoalShelter::End() {
    if (Ostrel::CharacterController* character = Character.Get()) {
        character->StopBattleMode(false);
    }
    NeedRotate = false;
}
