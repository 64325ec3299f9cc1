#pragma once

#include "engine/core/Behaviour.h"

// Keeps its object only in development builds: outside one, the object is
// deactivated when the component is created.
class DebugGameObject final : public engine::Behaviour {
public:
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
};
