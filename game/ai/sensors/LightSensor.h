#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/SphericalHarmonicsL2.h"
#include "game/characters/hologram/ILightLevel.h"

namespace Ostrel {
class CharacterController;
}

// How much light falls on the player, 0 (dark) .. 1 (fully lit), measured
// every frame on the player's character. In a hiding place it is 0;
// otherwise the level's light probes are sampled at the sensor's position
// and LightAmmount = clamp01(sum over the 27 coefficients of
// clamp01(|coefficient|)).
//
// A level without light probes cannot say how dark it is: the player then
// counts as fully lit (1), so that guards still see, and the sensor warns
// once naming its object.
//
// Authored type "LightSensor"; no authored fields.
class LightSensor final : public engine::Behaviour, public Ostrel::Character::ILightLevel {
public:
    float LightAmmount = 1.0f;

    // The light of `sample` as above (0..1).
    [[nodiscard]] static float AmountOf(const engine::SphericalHarmonicsL2& sample);
    // The LightAmmount of `character`'s sensor (on it or a child); 1 when it
    // carries none.
    [[nodiscard]] static float LightOf(const Ostrel::CharacterController& character);

    // One measurement, as every frame makes it.
    void Measure();

    // The see-through view's dark highlight reads the last measurement.
    [[nodiscard]] float MeasuredLight() const override { return LightAmmount; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Update() override { Measure(); }

private:
    engine::SphericalHarmonicsL2 sample_;
    bool warnedNoProbes_ = false;
};
