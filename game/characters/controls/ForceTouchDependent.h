#pragma once

#include "engine/core/Behaviour.h"

// An object that belongs to pressure-touch play (WorkWithForceTouch true) or
// to play without it: when created, the object stays active exactly when
// that matches ControlManager::Has3DTouch. Decided once.
class ForceTouchDependent final : public engine::Behaviour {
public:
    bool WorkWithForceTouch = false;  // authored

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
};
