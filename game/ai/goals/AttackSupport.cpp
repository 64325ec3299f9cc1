/*
 * Stateless helpers that answer questions about a target or a guard's weapon. Each accepts an
 * absent piece and answers with null, false or a fallback position. The weapon questions go from
 * the guard through its arsenal to the current weapon.
 */
#include "game/ai/goals/AttackSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/IArsenal.h"

namespace Ostrel::AI::Goals {

Ostrel::CharacterController* CharacterOf(engine::GameObject* object) {
    return object != nullptr ? object->GetComponent<Ostrel::CharacterController>() : nullptr;
}

engine::Vector3 AimPoint(engine::GameObject& target) {
    if (const Ostrel::CharacterController* character = CharacterOf(&target)) {
        if (const engine::Transform* chest = character->RaycastTarget()) {
            return chest->Position();
        }
    }
    return target.GetTransform().Position();
}

bool HasWeapon(const Ostrel::CharacterController& guard) {
    Ostrel::Character::IArsenal* arsenal = guard.Arsenal();
    return arsenal != nullptr && arsenal->CurrentWeapon() != nullptr;
}

bool CheckAttack(Ostrel::CharacterController& guard, Ostrel::CharacterController& target) {
    // Arsenal and weapon may each be null; the weapon is asked only when both exist.
    Ostrel::Character::IArsenal* arsenal = guard.Arsenal();
    Ostrel::Character::IWeapon* weapon = arsenal != nullptr ? arsenal->CurrentWeapon() : nullptr;
    return weapon != nullptr && weapon->CheckAttack(target);
}

bool LocalPlayerDead() {
    // With no local player the answer is false, so false does not prove that a living player
    // exists.
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    return player != nullptr && player->Dead;
}

}  // namespace Ostrel::AI::Goals
