/*
 * Accumulates heard volumes in a register and reports each noise as alarming or minor;
 * UpdateSensor later passes on the last alarming source and lets the register decay.
 */
#include "game/ai/sensors/SonicSensor.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "game/framework/core/GlobalEvents.h"

namespace Ostrel::AI::Sensor {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<SonicSensor>("Ostrel.AI.Sensor.SonicSensor")
        .Base<AbstractSensor>()
        .Field("NoiseRegister", &SonicSensor::NoiseRegister)
        .Field("Attenuation", &SonicSensor::Attenuation)
        .Field("MaxLevel", &SonicSensor::MaxLevel)
        .Field("Threshhold", &SonicSensor::Threshhold)
        .Field("Debug", &SonicSensor::Debug);
    return true;
}();

}  // namespace

void SonicSensor::OnNoise(engine::GameObject* source, float volume) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    // The noise is added before the comparison, so it counts towards its own alarm. With the
    // defaults, a register of 4 and a volume of 2 give 6 > 5: triggered, with weight 2 / 5 = 0.4.
    // Exactly 5 is not alarming.
    NoiseRegister = std::min(MaxLevel, NoiseRegister + volume);
    if (Debug) {
        engine::Debug::Log(
            engine::Format("Слышу = {0} , {1} > {2}", volume, NoiseRegister, Threshhold));
    }
    if (OwnerKnockedOut()) {
        return;
    }
    Events::GlobalEvents* hub = Events::GlobalEvents::Instance();
    if (NoiseRegister > Threshhold) {
        // Recorded even without a hub. Of several alarming noises between two updates, the last
        // one wins.
        pending_ = engine::Ref<engine::GameObject>(source);
        if (hub != nullptr) {
            hub->OnSonicSensorTriggered.Invoke(AIOwner(), source, volume / Threshhold);
        }
    } else if (hub != nullptr) {
        hub->OnSonicSensorUp.Invoke(AIOwner(), source, volume / MaxLevel);
    }
}

void SonicSensor::UpdateSensor(float dt) {
    detectTarget = pending_;
    pending_.Reset();
    NoiseRegister = std::max(0.0f, NoiseRegister - Attenuation * dt);
}

}  // namespace Ostrel::AI::Sensor
