#pragma once

#include "game/ai/goals/AbstractGoal.h"

// Dead: does nothing; setting it ends whatever goal ran before.
class GoalDead final : public AbstractGoal {
public:
    GoalDead() = default;
};
