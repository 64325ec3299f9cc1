#pragma once

#include <memory>

#include "engine/core/Routine.h"
#include "engine/core/math/Vector3.h"
#include "game/ai/goals/AbstractGoal.h"
#include "game/world/visibility/SmokeDescriptor.h"

namespace engine {
class Random;
}

// Firing into a smoke cloud the guard saw (its id from the sight sensor),
// in battle mode. Two routines hosted on the guard's character, each once a
// second while the cloud is registered and active: one moves the guard to
// a random point within kWander metres (x and z) of where it stood at Start
// and, when that move is accepted, aims at a random point within kAimSpread
// metres (x and z) of the cloud's centre; the other fires the current
// weapon while the local player lives. Both end on their own with the
// cloud (an unknown id ends them at once), leaving the guard standing in
// battle mode; End stops them and leaves battle mode.
class GoalSmokeAttack final : public AbstractGoal {
public:
    static constexpr float kWander = 0.5f;
    static constexpr float kAimSpread = 1.0f;
    static constexpr float kPeriod = 1.0f;
    static constexpr float kReach = 0.1f;

    GoalSmokeAttack(int smokeId, float speed);
    ~GoalSmokeAttack() override;
    GoalSmokeAttack(const GoalSmokeAttack&) = delete;
    GoalSmokeAttack& operator=(const GoalSmokeAttack&) = delete;

    void Start() override;
    void End() override;

    int SmokeID = -1;
    float Speed = 1.0f;
    // The cloud, shared with the registry; null when the id named none.
    std::shared_ptr<SmokeDescriptor> Smoke;
    engine::Vector3 StartPosition;
    // The draws of the wander and the aim; the run's shared generator
    // unless a caller sets another that outlives the goal.
    engine::Random* Generator = nullptr;

    [[nodiscard]] bool Repositioning() const { return reposition_.IsRunning(); }
    [[nodiscard]] bool Firing() const { return fire_.IsRunning(); }

private:
    [[nodiscard]] bool SmokeStands() const;
    [[nodiscard]] engine::Random& Draws() const;
    engine::Routine Reposition();
    engine::Routine FireIntoSmoke();

    engine::RoutineHandle reposition_;
    engine::RoutineHandle fire_;
};
