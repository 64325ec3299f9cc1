#pragma once

#include "engine/core/Behaviour.h"

// A short-lived effect object (a muzzle flash, a spray of blood, a bullet
// hole): its object is destroyed once LifeTime seconds of game time have
// passed since it began. A LifeTime of 0 or less keeps it for good.
//
// Authored type "TimedEffect"; field "LifeTime".
class TimedEffect final : public engine::Behaviour {
public:
    float LifeTime = 0.1f;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Update() override;

private:
    float age_ = 0.0f;
};
