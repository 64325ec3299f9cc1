#pragma once

namespace engine {
class GameObject;
}

namespace Ostrel::AI {

// Sets how far a spawned bullet flies: the float field "dist" of the
// object's SimpleBullet component (the weapons' visible bullet, reached by
// its registered type name "Ostrel.Weapon.SimpleBullet", since the weapons
// are built after the AI). False, with nothing written, when the object
// carries no such component.
bool SetBulletDistance(engine::GameObject& bullet, float metres);

}  // namespace Ostrel::AI
