/*
 * Flies a bullet straight ahead frame by frame until its range is used up, with its speed and
 * range registered as fields.
 */
#include "game/weapons/firearms/SimpleBullet.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Ostrel::Weapon {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<SimpleBullet>("Ostrel.Weapon.SimpleBullet")
        .Base<engine::Behaviour>()
        .Field("speed", &SimpleBullet::speed)
        .Field("dist", &SimpleBullet::dist);
    return true;
}();

}  // namespace

void SimpleBullet::Update() {
    if (IsDestroying()) {
        return;
    }
    // At speed 50 a 0.02 s frame moves it 1 m.
    const float step = speed * engine::Time::DeltaTime();
    engine::Transform& transform = GetTransform();
    transform.SetPosition(transform.Position() + transform.Forward() * step);
    dist -= step;
    // Exactly 0 left still gives one more frame of flight.
    if (dist < 0) {
        GetGameObject().GetWorld().Destroy(&GetGameObject());
    }
}

}  // namespace Ostrel::Weapon
