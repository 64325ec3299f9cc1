#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Random;
}

// A test flyer: it homes in on the point 1 m above the local player with a
// restless turn rate and flies forward at 2 m/s of game time. Every 0.1 to
// 3 s it draws a new target turn rate (a whole number from -2 to 4) that the
// current rate eases towards; a negative rate holds the heading. Without a
// local player it flies straight on.
//
// Draws come from the run's shared seeded generator (or the one given to
// UseRandom).
//
// Authored type "Bot"; fields "RotateSpeed", "NewRotateSpeed", "SpeedTime".
class Bot final : public engine::Behaviour {
public:
    static constexpr float kFlightSpeed = 2.0f;  // metres per second

    float RotateSpeed = 1.0f;
    float NewRotateSpeed = 1.0f;
    float SpeedTime = -1.0f;  // seconds until the next draw

    void Go() {}
    // Draws from `random` instead of the shared generator (tests); null
    // returns to the shared one. The generator must outlive the bot.
    void UseRandom(engine::Random* random) { random_ = random; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Update() override;

private:
    engine::Random* random_ = nullptr;  // not owned; null: the shared generator
};
