#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/math/Vector3.h"
#include "game/ai/goals/AbstractGoal.h"

namespace engine {
class Random;
}
namespace Ostrel::Character {
class AnimationController;
}

// Blind firing after a flash: in battle mode and with its senses off
// (AISensorDisable) until the goal is replaced, the guard walks to random
// points within kSpread metres (each axis) of where it was blinded, waits a
// random time in [0, 1] s after each move and fires once. A point counts
// when a navigation path to it can be computed; at most kDrawsPerStep
// points are drawn per step, and when none counts the guard stands still
// for that step (warned once per goal, naming the guard) and still fires.
// The routine is hosted on the guard's character; End stops it and turns
// the senses back on; battle mode stays on.
class GoalBlind final : public AbstractGoal {
public:
    static constexpr float kSpread = 1.0f;
    static constexpr int kDrawsPerStep = 8;
    static constexpr float kMaxPause = 1.0f;
    static constexpr float kReach = 0.1f;

    GoalBlind() = default;
    ~GoalBlind() override;
    GoalBlind(const GoalBlind&) = delete;
    GoalBlind& operator=(const GoalBlind&) = delete;

    void Start() override;
    void End() override;

    engine::Ref<Ostrel::Character::AnimationController> AnimationController;
    engine::Vector3 StartPoint;
    // The draws of points and pauses; the run's shared generator unless a
    // caller sets another that outlives the goal.
    engine::Random* Generator = nullptr;
    // Steps in which no drawn point could be reached.
    int StoodSteps = 0;

private:
    engine::Routine Wander();
    // A reachable point near StartPoint, drawn at most kDrawsPerStep
    // times; false when none was.
    [[nodiscard]] bool DrawPoint(const engine::Vector3& from, engine::Vector3& point);
    void SetSensesOff(bool off);

    engine::RoutineHandle routine_;
};
