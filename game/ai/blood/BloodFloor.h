#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

// A blood pool (on the pool template of the BloodTrackManager). It is made
// at 0.01 of its size and grows to full size over `duration` seconds of game
// time. A character with a BloodEmitter whose collider enters or leaves the
// pool's trigger collider gets `needEmmitSteps` bloody footprints to leave
// (so leaving the pool starts the run of prints again).
//
// Authored type "BloodFloor"; fields "duration", "needEmmitSteps".
class BloodFloor final : public engine::Behaviour {
public:
    float duration = 1.0f;  // seconds; 0 or less: full size at once
    int needEmmitSteps = 10;

    void OnTriggerEnter(engine::Collider& other) override { GiveSteps(other); }
    void OnTriggerExit(engine::Collider& other) override { GiveSteps(other); }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
    void Start() override;

private:
    void GiveSteps(engine::Collider& other) const;
    [[nodiscard]] engine::Routine Grow();
};
