#pragma once

#include "engine/core/math/Vector3.h"

namespace engine {
class GameObject;
}
namespace Ostrel {
class CharacterController;
}

// What the attack goals share: the target's character and aim point, the
// question asked of the guard's current weapon before a shot, and whether
// the local player is dead.
namespace Ostrel::AI::Goals {

// The character on `object` (null for a null object or one without).
[[nodiscard]] Ostrel::CharacterController* CharacterOf(engine::GameObject* object);

// Where a guard aims at `target`: the chest point ("RaycastTarget") of its
// character, else the object's own position.
[[nodiscard]] engine::Vector3 AimPoint(engine::GameObject& target);

// Whether the guard has a current weapon and that weapon says a shot can
// reach `target` now (IWeapon::CheckAttack). False without an arsenal or a
// current weapon.
[[nodiscard]] bool CheckAttack(Ostrel::CharacterController& guard,
                               Ostrel::CharacterController& target);

// Whether the guard holds a current weapon.
[[nodiscard]] bool HasWeapon(const Ostrel::CharacterController& guard);

// There is a local player and it is dead.
[[nodiscard]] bool LocalPlayerDead();

}  // namespace Ostrel::AI::Goals
