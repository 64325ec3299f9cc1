/*
 * Gathers contacts and hits as they happen and publishes them later: Touch and OnDamage write the
 * pending references, and UpdateSensor copies them to SignPush and SignHit. Events between two
 * updates overwrite one another, so the last toucher and the last attacker are the ones handed
 * over.
 */
#include "game/ai/sensors/TactileSensor.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/core/GlobalEvents.h"

namespace Ostrel::AI::Sensor {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<TactileSensor>("Ostrel.AI.Sensor.TactileSensor")
        .Base<AbstractSensor>()
        .Field("DebugMe", &TactileSensor::DebugMe);
    return true;
}();

std::string NameOf(const engine::GameObject* object) {
    return object != nullptr ? object->Name() : std::string("None");
}

}  // namespace

void TactileSensor::Touch(engine::Collider& other) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    engine::GameObject& toucher = other.GetGameObject();
    const auto* player = toucher.GetComponent<CharacterController>();
    if (player == nullptr || !player->IsLocalPlayer() || player->Hidden) {
        return;
    }
    // Without a live CharacterOwner the touch still counts; the death test needs an owner.
    const CharacterController* owner = CharacterOwner.Get();
    if (owner != nullptr && owner->Dead) {
        return;
    }
    pushDelay_ = PushDelaySeconds;
    pendingPush_ = engine::Ref<engine::GameObject>(toucher);
    if (auto* hub = Events::GlobalEvents::Instance()) {
        hub->OnTactileSensorTriggered.Invoke(AIOwner(), &toucher);
    }
    if (DebugMe) {
        engine::Debug::Log("Прикосновение");
    }
}

void TactileSensor::OnDamage(engine::GameObject* attacker, float /*damage*/) {
    pendingHit_ = engine::Ref<engine::GameObject>(attacker);
}

void TactileSensor::UpdateSensor(float dt) {
    if (DebugMe) {
        engine::Debug::Log("set  SignPush=" + NameOf(SignPush.Get()) +
                           ", _SignPush=" + NameOf(pendingPush_.Get()));
    }
    // Publishing comes before the countdown, so a contact reaches at least one update however
    // large dt is. With dt 0.5 the delay runs 1.5, 1.0, 0.5, 0.0, -0.5: five updates report the
    // touch, the sixth finds none.
    SignPush = pendingPush_;
    pushDelay_ -= dt;
    if (pushDelay_ < 0.0f) {
        pendingPush_.Reset();
    }
    SignHit = pendingHit_;
    pendingHit_.Reset();
}

}  // namespace Ostrel::AI::Sensor
