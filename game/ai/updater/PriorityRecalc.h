#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

// Deals the characters' navigation avoidance priorities afresh every 10 s of
// scaled time, first 10 s after the level starts: a uniformly random
// permutation of 0..n-1 over CharacterController::Instances (n of them), each
// character with a movement part taking its value (the engine's shared
// seeded generator, so runs repeat). One per level.
//
// Authored type "PriorityRecalc"; no authored fields.
class PriorityRecalc final : public engine::Behaviour {
public:
    static constexpr float Interval = 10.0f;

    // One deal now.
    void Reshuffle();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Start() override;

private:
    engine::Routine Deal();

    std::vector<int> scratch_;
};
