/*
 * Rates the light on the local player by reducing a light probe sample to one number, which
 * LightOf and MeasuredLight then hand out unchanged until the next measurement.
 */
#include "game/ai/sensors/LightSensor.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/math/Mathf.h"
#include "engine/render/LightProbes.h"
#include "game/characters/character/CharacterController.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<LightSensor>("LightSensor").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

float LightSensor::AmountOf(const engine::SphericalHarmonicsL2& sample) {
    float sum = 0.0f;
    for (const float coefficient : sample.values) {
        // A non-finite probe value counts as no light rather than poisoning
        // the meter.
        if (std::isfinite(coefficient)) {
            sum += engine::Mathf::Clamp01(std::fabs(coefficient));
        }
    }
    return engine::Mathf::Clamp01(sum);
}

float LightSensor::LightOf(const Ostrel::CharacterController& character) {
    const auto* sensor = character.GetComponentInChildren<LightSensor>(true);
    return sensor != nullptr ? sensor->LightAmmount : 1.0f;
}

void LightSensor::Measure() {
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    // Hiding is tested before the probes, so a hidden player reads 0 even in a level without
    // probes, and no warning is logged then.
    if (player != nullptr && player->Container() != nullptr) {
        LightAmmount = 0.0f;
        return;
    }
    if (!engine::LightProbes::GetInterpolatedProbe(GetTransform().Position(), sample_)) {
        if (!warnedNoProbes_) {
            warnedNoProbes_ = true;
            engine::Debug::LogWarning("LightSensor on '" + GetGameObject().Name() +
                                      "': the level has no light probes; the player counts "
                                      "as fully lit");
        }
        LightAmmount = 1.0f;
        return;
    }
    LightAmmount = AmountOf(sample_);
}
