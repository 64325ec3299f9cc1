#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ai/sensors/AbstractSensor.h"
#include "game/characters/character/IDamagable.h"

namespace engine {
class Collider;
}

namespace Ostrel::AI::Sensor {

// A guard's touch, beside a trigger collider on the guard's object: the
// local player brushing against the guard (trigger enter, and every physics
// step while the contact lasts) and every hit the guard takes (as one of the
// object's damageable parts). Contacts and hits are kept pending and handed
// to the graph at the guard's sensor updates: a touch in every update until
// the update intervals since the last contact add up to more than
// PushDelaySeconds, a hit in exactly one update.
//
// A touch counts only from the local player who is not hidden, on a guard
// that is not dead; each raises the hub's OnTactileSensorTriggered. A
// disabled or inactive sensor ignores contacts (hits are still recorded: the
// weapon reports them to every damageable part).
//
// Authored type "Ostrel.AI.Sensor.TactileSensor"; field "DebugMe".
class TactileSensor final : public AbstractSensor, public IDamagable {
public:
    static constexpr float PushDelaySeconds = 2.0f;

    // The results of the last sensor update; none: no touch, no hit.
    engine::Ref<engine::GameObject> SignPush;
    engine::Ref<engine::GameObject> SignHit;
    bool DebugMe = false;

    // The hand-over, `dt` scaled seconds after the previous one.
    void UpdateSensor(float dt);

    [[nodiscard]] bool IsLocalPlayer() const override { return false; }
    [[nodiscard]] bool EnemyDamage() const override { return false; }
    void OnDamage(engine::GameObject* attacker, float damage) override;

    void OnTriggerEnter(engine::Collider& other) override { Touch(other); }
    void OnTriggerStay(engine::Collider& other) override { Touch(other); }

    [[nodiscard]] engine::GameObject* PendingPush() const { return pendingPush_.Get(); }
    [[nodiscard]] float PushDelay() const { return pushDelay_; }

private:
    void Touch(engine::Collider& other);

    float pushDelay_ = 0.0f;
    engine::Ref<engine::GameObject> pendingPush_;
    engine::Ref<engine::GameObject> pendingHit_;
};

}  // namespace Ostrel::AI::Sensor
