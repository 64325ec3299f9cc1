#pragma once

#include "engine/core/Behaviour.h"

namespace Ostrel::Weapon {

// A visible bullet: every frame it moves along its forward axis by
// speed x frame time (game time), takes that from dist, and destroys its
// object once dist falls below 0.
class SimpleBullet final : public engine::Behaviour {
public:
    float speed = 50.0f;    // metres per second
    float dist = 10000.0f;  // metres left to fly

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Update() override;
};

}  // namespace Ostrel::Weapon
