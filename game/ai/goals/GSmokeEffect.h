#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ai/goals/AbstractGoal.h"

namespace Ostrel::Character {
class AnimationController;
}

// Coughing in smoke: the guard stops, plays one of the three cough idles
// (drawn from the shared generator) for Duration seconds (the idle then
// keeps playing) and its senses stay off until the goal is replaced.
class GSmokeEffect final : public AbstractGoal {
public:
    explicit GSmokeEffect(float duration);
    ~GSmokeEffect() override;
    GSmokeEffect(const GSmokeEffect&) = delete;
    GSmokeEffect& operator=(const GSmokeEffect&) = delete;

    void Start() override;
    void End() override;

    float Duration = 0.0f;
    engine::Ref<Ostrel::Character::AnimationController> AC;

private:
    engine::Routine Cough();
    void SetSensesOff(bool off);
    engine::RoutineHandle routine_;
};
