#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ai/sensors/AbstractSensor.h"

namespace Ostrel::AI::Sensor {

// A guard's hearing: a noise register that every heard noise raises (capped
// at MaxLevel) and that decays by Attenuation per scaled second at each
// sensor update. A noise that finds the register above Threshhold is
// alarming: it raises the hub's OnSonicSensorTriggered (weight: the noise's
// volume / Threshhold) and becomes the pending source, which the next sensor
// update hands to the graph as detectTarget for exactly one update; a quieter
// one raises OnSonicSensorUp (weight: volume / MaxLevel). A stunned or dead
// owner's register still rises, but it raises nothing and records no
// source. A disabled or inactive sensor ignores noises.
//
// Authored type "Ostrel.AI.Sensor.SonicSensor"; fields "NoiseRegister",
// "Attenuation", "MaxLevel", "Threshhold", "Debug".
class SonicSensor final : public AbstractSensor {
public:
    float NoiseRegister = 0.0f;
    float Attenuation = 1.0f;
    float MaxLevel = 10.0f;
    float Threshhold = 5.0f;
    bool Debug = false;
    // The source handed over at the last sensor update; none: no alarming noise.
    engine::Ref<engine::GameObject> detectTarget;

    // One heard noise of `volume` from `source` (null allowed).
    void OnNoise(engine::GameObject* source, float volume);
    // The hand-over: detectTarget takes the pending source, which is
    // cleared; the register falls by Attenuation x `dt` (scaled seconds),
    // not below 0.
    void UpdateSensor(float dt);

    [[nodiscard]] engine::GameObject* PendingSource() const { return pending_.Get(); }

private:
    engine::Ref<engine::GameObject> pending_;
};

}  // namespace Ostrel::AI::Sensor
