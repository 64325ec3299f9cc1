#include "game/weapons/firearms/GunNoise.h"

namespace Ostrel::Weapon {

constinit Seam<void(engine::GameObject&, GunNoiseKind)> EmitGunNoise{"Weapon::EmitGunNoise",
                                                                     "a shot makes no noise"};

}  // namespace Ostrel::Weapon
