#pragma once

#include "engine/core/Layers.h"
#include "engine/core/math/Ray.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "game/weapons/firearms/AbstractWeapon.h"

namespace engine {
class Transform;
}

namespace Ostrel::Weapon {

// A hit-scan firearm: each shot casts one ray and damages every damageable
// component (IDamagable) of the object hit. The ray's heading is the yaw of
// the gun's right axis (the barrel; height ignored); it starts at the child
// named kShotSlot (the gun itself without one) moved back along the heading
// by RaycastOffset, runs InteracitonDistance metres and sees every layer but
// "InteractionAntiSensor", "VoiceTrigger" and "Window". The character's
// spread is not applied: the ray goes straight. Each shot emits its noise
// through EmitGunNoise and shows as a debug line from the muzzle to the hit
// point (or the ray's end) in the shot's frame and the kShotLineFrames
// frames after it.
class Gun : public AbstractWeapon {
public:
    static constexpr const char* kShotSlot = "ShotSlot";
    static constexpr int kShotLineFrames = 4;

    float Damage = 10.0f;            // points per hit
    float RaycastOffset = 0.3f;      // metres the ray starts behind the muzzle
    float InteracitonDistance = 30;  // metres the ray reaches

    // Whether the first collider the ray hits belongs to `target`.
    [[nodiscard]] bool CheckAttack(CharacterController& target) override;

    // The shot's ray (unit direction); false when the heading is vertical.
    [[nodiscard]] bool ShotRay(engine::Ray& ray) const;
    // The muzzle: the shot slot, or the gun's own transform.
    [[nodiscard]] engine::Transform& ShotSlot() const;
    // The layers the shot sees.
    [[nodiscard]] static engine::LayerMask ShotMask();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    bool Shoot(float characterSpread) override;
    void Update() override;

private:
    bool Cast(engine::RaycastHit& hit, engine::Ray& ray) const;
    void DamageHit(const engine::RaycastHit& hit);
    void MakeNoise();

    engine::Vector3 lineFrom_;
    engine::Vector3 lineTo_;
    int lineFramesLeft_ = 0;
};

}  // namespace Ostrel::Weapon
