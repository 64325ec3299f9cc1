#pragma once

#include "game/framework/core/Seam.h"

namespace engine {
class GameObject;
}

namespace Ostrel::Weapon {

// The kind of noise a gun shot makes: the local player's shot or another
// character's (the noise manager gives each its own loudness).
enum class GunNoiseKind { GunNoise, GuardGunNoise };

// Where a shot's noise goes: called with the shooting character's object and
// the kind of noise. Filled with the AI's noise manager (SonicManager);
// unfilled, a shot makes no noise.
extern constinit Seam<void(engine::GameObject&, GunNoiseKind)> EmitGunNoise;

}  // namespace Ostrel::Weapon
