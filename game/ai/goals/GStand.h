#pragma once

#include "engine/core/Routine.h"
#include "engine/core/math/Vector3.h"
#include "game/ai/goals/AbstractGoal.h"

// Return to the base point: every 0.25 s, a guard farther than its
// movement's StopDistance from StartPoint walks back to it (and stops
// looking around once the move is accepted); one within it stands and
// faces StartLookDirection. The routine is hosted on the guard's character;
// End stops it and leaves the movement as it is.
class GStand final : public AbstractGoal {
public:
    GStand(const engine::Vector3& startPoint, const engine::Vector3& startLookDirection,
           float speed);
    ~GStand() override;
    GStand(const GStand&) = delete;
    GStand& operator=(const GStand&) = delete;

    void Start() override;
    void End() override;

    engine::Vector3 StartPoint;
    engine::Vector3 StartLookDirection;
    float Speed = 1.0f;

private:
    engine::Routine Stand();
    engine::RoutineHandle routine_;
};
