#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ai/goals/AbstractGoal.h"

// The open attack on a target (normally the detected player), in battle
// mode. Every frame, while the target exists and the local player lives: the
// guard stops looking around and looks at the target's chest; beyond
// MaxBattleDistance (straight, metres) it walks to the target without
// firing; within it, it stands (closer than MinBattleDistance it backs off
// one metre straight back) and fires whenever its current weapon says a
// shot can reach the living target (CharacterController::Fire itself waits
// until the weapon is raised). With UseDelay it does nothing for the first
// kDelay seconds after Start. End leaves battle mode.
class GoalAttack final : public AbstractGoal {
public:
    static constexpr float kDelay = 0.5f;
    static constexpr float kReach = 0.1f;

    // `target` may be empty (the goal then does nothing); `speed` is the
    // speed multiplier of its moves.
    GoalAttack(engine::Ref<engine::GameObject> target, float speed, bool useDelay);

    void Start() override;
    void Update() override;
    void End() override;

    engine::Ref<engine::GameObject> DetectPlayer;
    float Speed = 1.0f;
    bool UseDelay = false;
    float MaxBattleDistance = 2.0f;
    float MinBattleDistance = 1.0f;
    // Scaled time (s) of the construction, then of Start.
    float StartTime = 0.0f;
};
