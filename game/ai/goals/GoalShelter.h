#pragma once

#include "engine/core/Ref.h"
#include "game/ai/goals/AbstractGoal.h"

namespace engine {
class GameObject;
}

// Take cover: a free shelter (Ostrel::Shelter) is claimed at Start, and the
// guard, in battle mode, walks to it and, once within 0.2 m, stops and
// turns to the shelter's forward once. A missing shelter, or one another
// guard already owns, leaves the goal idle. End leaves battle mode; the
// shelter stays owned (its release is the graph's, or the owner's death).
class GoalShelter final : public AbstractGoal {
public:
    GoalShelter(engine::Ref<engine::GameObject> shelter, float speed);

    void Start() override;
    void Update() override;
    void End() override;

    float Speed = 1.0f;
    engine::Ref<engine::GameObject> Shelter;
    bool NeedRotate = false;
};
