#pragma once

#include "engine/core/Routine.h"
#include "engine/core/math/Vector3.h"
#include "game/ai/goals/AbstractGoal.h"

// Retreat: the guard leaves battle mode, stands for 5 s, then walks to
// Position; the routine then ends. A retreat replaced during its 5 s never
// walks (End stops the routine).
class GoalRetreat final : public AbstractGoal {
public:
    static constexpr float kStandSeconds = 5.0f;

    GoalRetreat(const engine::Vector3& position, float speed);
    ~GoalRetreat() override;
    GoalRetreat(const GoalRetreat&) = delete;
    GoalRetreat& operator=(const GoalRetreat&) = delete;

    void Start() override;
    void End() override;

    float Speed = 1.0f;
    engine::Vector3 Position;

private:
    engine::Routine Retreat();
    engine::RoutineHandle routine_;
};
