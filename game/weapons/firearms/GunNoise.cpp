/*
 * Routes gun shots to the AI's noise manager by filling EmitGunNoise during static initialisation.
 */
#include "game/weapons/firearms/GunNoise.h"

#include "game/ai/security/SonicManager.h"

namespace Ostrel::Weapon {

constinit Seam<void(engine::GameObject&, GunNoiseKind)> EmitGunNoise{"Weapon::EmitGunNoise",
                                                                     "a shot makes no noise"};

namespace {

void EmitThroughSonicManager(engine::GameObject& shooter, GunNoiseKind kind) {
    SonicManager::EmitNoise(
        shooter, kind == GunNoiseKind::GunNoise ? SonicEvent::GunNoise : SonicEvent::GuardGunNoise);
}

// The seam is constinit, so it already exists when this dynamic initialiser fills it.
const bool kFilled = EmitGunNoise.Fill(&EmitThroughSonicManager);

}  // namespace

}  // namespace Ostrel::Weapon
