#pragma once

#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/graph/TaskParameter.h"
#include "game/ai/tree_tasks/GuardTask.h"

namespace Ostrel::AI::Tasks {

// The goal-setting tasks of the fighting goals, with the same-goal test of
// GoalTasks.h: when the current goal matches, it is kept and the step ends
// as "when same" says; otherwise a new goal is handed to SetGoal.

// Open attack: same for a GoalAttack with an equal Speed, whatever its
// target (stays running); otherwise GoalAttack(DetectTarget, Speed,
// UseDelay), logged as "Guard: <guard> attacks <target>", and it stays
// running: the graph leaves the attack only through its own conditions.
class AIActionAttack final : public GuardAction {
public:
    engine::TaskParameter<float> Speed = 1.0f;
    engine::TaskParameter<engine::Ref<engine::GameObject>> DetectTarget;
    engine::TaskParameter<bool> UseDelay = true;

    [[nodiscard]] std::string Info() const override { return "Атака"; }

protected:
    void OnExecute() override;
};

// Attack from cover: first writes false into the blackboard's
// "NeedFindEnemy" on every execute; same for a GoalShieldAttack at the same
// Shelter with an equal Speed (stays running); otherwise
// GoalShieldAttack(Shelter, Speed, IsDetectPlayer), success.
class AIActionAttackFromShelter final : public GuardAction {
public:
    engine::TaskParameter<float> Speed = 1.0f;
    engine::TaskParameter<engine::Ref<engine::GameObject>> Shelter;
    engine::TaskParameter<bool> IsDetectPlayer = false;

protected:
    void OnExecute() override;
};

// The zombie's grab: same for any GoalZombieAttack (stays running);
// otherwise GoalZombieAttack(DetectTarget, Speed, PlayerClip, ZombieClip),
// and it stays running.
class AIActionAttackZombie final : public GuardAction {
public:
    engine::TaskParameter<float> Speed = 1.0f;
    engine::TaskParameter<engine::Ref<engine::GameObject>> DetectTarget;
    engine::TaskParameter<std::shared_ptr<engine::AnimationClip>> PlayerClip;
    engine::TaskParameter<std::shared_ptr<engine::AnimationClip>> ZombieClip;

    [[nodiscard]] std::string Info() const override { return "Атака зомби"; }

protected:
    void OnExecute() override;
};

// Firing into smoke: same for a GoalSmokeAttack on the same SmokeId
// (success); otherwise GoalSmokeAttack(SmokeId, speed), success.
class AIActionSmokeAttack final : public GuardCharacterAction {
public:
    engine::TaskParameter<float> speed = 1.0f;
    engine::TaskParameter<std::int32_t> SmokeId = -1;

    [[nodiscard]] std::string Info() const override { return "Вижу дым"; }

protected:
    void OnExecute() override;
};

// Blinded: same for any GoalBlind (stays running); otherwise GoalBlind,
// success. speed is authored with it and not read.
class AIActionBlindless final : public GuardCharacterAction {
public:
    engine::TaskParameter<float> speed = 1.0f;

    [[nodiscard]] std::string Info() const override { return "Blindless "; }

protected:
    void OnExecute() override;
};

}  // namespace Ostrel::AI::Tasks
