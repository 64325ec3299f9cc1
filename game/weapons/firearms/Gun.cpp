/*
 * Implements the ray shot that AbstractWeapon::Fire performs after taking a bullet. CheckAttack
 * and Shoot both go through Cast, so the aim test and the shot follow the same ray rules and
 * layers. Shoot records the debug line for Update to repeat, damages what was struck, and makes
 * noise on a hit or a miss.
 */
#include "game/weapons/firearms/Gun.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/IDamagable.h"
#include "game/weapons/firearms/GunNoise.h"

namespace Ostrel::Weapon {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<Gun>("Ostrel.Weapon.Gun")
        .Base<AbstractWeapon>()
        .Field("Damage", &Gun::Damage)
        .Field("RaycastOffset", &Gun::RaycastOffset)
        .Field("InteracitonDistance", &Gun::InteracitonDistance);
    return true;
}();

const engine::Color kShotColor{1.0f, 0.85f, 0.3f, 1.0f};

}  // namespace

engine::LayerMask Gun::ShotMask() {
    engine::LayerMask mask = engine::LayerMask::Everything();
    // A layer the project does not name holds nothing, so it needs no bit.
    for (std::string_view name : {"InteractionAntiSensor", "VoiceTrigger", "Window"}) {
        if (const int layer = engine::Layers::NameToLayer(name); layer >= 0) {
            mask = mask & ~engine::LayerMask::FromLayer(layer);
        }
    }
    return mask;
}

engine::Transform& Gun::ShotSlot() const {
    if (engine::Transform* slot = GetTransform().Find(kShotSlot)) {
        return *slot;
    }
    return GetTransform();
}

bool Gun::ShotRay(engine::Ray& ray) const {
    // Flattened and rescaled to unit length: a right axis of (0.6, 0.8, 0) becomes (0.6, 0, 0),
    // then (1, 0, 0), so a tilted gun still shoots level.
    engine::Vector3 heading = GetTransform().Right();
    heading.y = 0;
    const float length = std::sqrt(heading.x * heading.x + heading.z * heading.z);
    // A nearly vertical axis has no usable yaw, and dividing by its tiny length would magnify
    // noise.
    if (length < 1e-4f) {
        return false;
    }
    heading = heading * (1.0f / length);
    // The reach is measured from this shifted origin: with offset 0.3 and distance 30, the ray
    // ends 29.7 metres past the muzzle.
    ray = engine::Ray(ShotSlot().Position() - heading * RaycastOffset, heading);
    return true;
}

bool Gun::Cast(engine::RaycastHit& hit, engine::Ray& ray) const {
    if (!ShotRay(ray)) {
        return false;
    }
    return engine::Physics::Raycast(ray, hit, InteracitonDistance, ShotMask());
}

bool Gun::CheckAttack(CharacterController& target) {
    engine::RaycastHit hit;
    engine::Ray ray;
    if (!Cast(hit, ray)) {
        return false;
    }
    const engine::GameObject* object = hit.GetGameObject();
    // The collider may sit on a child of the character, so the controller is looked for up the
    // hierarchy and compared by identity.
    return object != nullptr && object->GetComponentInParent<CharacterController>() == &target;
}

bool Gun::Shoot(float /*characterSpread*/) {
    engine::RaycastHit hit;
    engine::Ray ray;
    const bool struck = Cast(hit, ray);
    lineFrom_ = ShotSlot().Position();
    lineTo_ = struck ? hit.point : ray.origin + ray.direction * InteracitonDistance;
    // A new shot overwrites the end points and restarts the count, so Update repeats just the
    // latest line.
    lineFramesLeft_ = kShotLineFrames;
    engine::DebugDraw::Line(lineFrom_, lineTo_, kShotColor);
    if (struck) {
        DamageHit(hit);
    }
    MakeNoise();
    // A miss also counts as fired, since the bullet is already spent.
    return true;
}

void Gun::DamageHit(const engine::RaycastHit& hit) {
    engine::GameObject* object = hit.GetGameObject();
    if (object == nullptr) {
        return;
    }
    CharacterController* owner = Owner();
    engine::GameObject* attacker = owner != nullptr ? &owner->GetGameObject() : nullptr;
    // Each damageable component on the struck object takes the full Damage, so two of them mean
    // two calls. Parents are not searched, unlike in CheckAttack.
    for (IDamagable* damagable : object->GetComponents<IDamagable>()) {
        damagable->OnDamage(attacker, Damage);
    }
}

void Gun::MakeNoise() {
    CharacterController* owner = Owner();
    // Noise is emitted in the name of the carrier's object, so a gun without an owner is silent.
    if (owner == nullptr) {
        return;
    }
    EmitGunNoise.Call(owner->GetGameObject(), owner->IsLocalPlayer() ? GunNoiseKind::GunNoise
                                                                     : GunNoiseKind::GuardGunNoise);
}

void Gun::Update() {
    // Debug shapes last one frame, so the line is recorded again in each of
    // the frames after the shot.
    if (lineFramesLeft_ <= 0) {
        return;
    }
    engine::DebugDraw::Line(lineFrom_, lineTo_, kShotColor);
    --lineFramesLeft_;
}

}  // namespace Ostrel::Weapon
