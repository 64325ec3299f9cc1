#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/graph/TaskParameter.h"
#include "game/ai/controllers/GuardStates.h"
#include "game/ai/tree_tasks/GuardTask.h"

namespace Ostrel {
class PatrolRoute;
namespace Environment {
class BaseContainer;
}
}  // namespace Ostrel

namespace Ostrel::AI::Tasks {

// The goal-setting tasks of the goals that do not fight. Each execute step
// first makes the same-goal test: when the guard's current goal is of the
// task's goal class and matches its parameters (speeds compared exactly,
// positions within 1e-5 m, objects by identity), the running goal is kept
// and the step ends as "when same" says; otherwise a new goal is made from
// the parameters and handed to the controller's SetGoal. So the graph may
// re-enter a task every tick without restarting the goal. Missing objects
// are passed on; the goal's own rules deal with them.

// Patrol: same for a GPatrol on the same Route with an equal speed (stays
// running); otherwise GPatrol(Route, speed, BattleMode), success.
class AIActionPatrol final : public GuardCharacterAction {
public:
    engine::TaskParameter<engine::Ref<PatrolRoute>> Route;
    engine::TaskParameter<float> speed = 1.0f;
    engine::TaskParameter<bool> BattleMode = false;
    // Authored with the task; not consulted.
    engine::TaskParameter<GuardStates> RequiredState = GuardStates::Patrol;

    [[nodiscard]] std::string Info() const override { return "Патруль "; }

protected:
    void OnExecute() override;
};

// Back to the base pose: same for a GStand with an equal speed (success);
// otherwise GStand(the guard's pose before its first frame, speed), success.
class AIActionStand final : public GuardCharacterAction {
public:
    engine::TaskParameter<float> speed = 1.0f;

    [[nodiscard]] std::string Info() const override { return "Вернутся на базовую точку "; }

protected:
    void OnExecute() override;
};

// Retreat: same for a GoalRetreat with an equal Position and Speed
// (success); otherwise GoalRetreat(Position, Speed), success.
class AIActionRetreat final : public GuardAction {
public:
    engine::TaskParameter<float> Speed = 1.0f;
    engine::TaskParameter<engine::Vector3> Position;

    [[nodiscard]] std::string Info() const override { return "Отступление"; }

protected:
    void OnExecute() override;
};

// Death: same for any GoalDead (stays running); otherwise GoalDead, success.
class AiActionDead final : public GuardAction {
public:
    [[nodiscard]] std::string Info() const override { return "Гибель"; }

protected:
    void OnExecute() override;
};

// Check a point: same for a GoalCheck with an equal point, Speed and
// GrowthRate (success); otherwise GoalCheck(CheckPoint, Speed, WalkSpeed,
// GrowthRate, BattleMode, UseSearch, 0), success.
class AIActionCheck final : public GuardAction {
public:
    engine::TaskParameter<engine::Vector3> CheckPoint;
    engine::TaskParameter<float> Speed = 1.0f;
    engine::TaskParameter<float> WalkSpeed = 0.6f;
    engine::TaskParameter<float> GrowthRate = 0.5f;
    engine::TaskParameter<bool> BattleMode = false;
    engine::TaskParameter<bool> UseSearch = false;

    [[nodiscard]] std::string Info() const override { return "Проверка точки "; }

protected:
    void OnExecute() override;
};

// Take cover: same for a GoalShelter at the same Shelter with an equal
// Speed (success); otherwise GoalShelter(Shelter, Speed), success.
class AIActionShelter final : public GuardAction {
public:
    engine::TaskParameter<float> Speed = 1.0f;
    engine::TaskParameter<engine::Ref<engine::GameObject>> Shelter;

    [[nodiscard]] std::string Info() const override { return "Занять боевые позиции"; }

protected:
    void OnExecute() override;
};

// Pull a character out of a hiding place: same for a GExtractContainer of
// the same Container with an equal Speed (stays running); otherwise
// GExtractContainer(Container, Speed), success. Logs "extract" whenever the
// current goal is an extraction, and "Иду доставать " with the current
// goal's class before making a new one.
class AIActionExtractContainer final : public GuardCharacterAction {
public:
    engine::TaskParameter<float> Speed = 1.0f;
    engine::TaskParameter<engine::Ref<Environment::BaseContainer>> Container;

    [[nodiscard]] std::string Info() const override { return "Извлечь из контейнера "; }

protected:
    void OnExecute() override;
};

// Cough in smoke: same for any GSmokeEffect (success); otherwise logs
// "установлен эффект" and sets GSmokeEffect(40 s), success.
class AIActionSmokeEffect final : public GuardCharacterAction {
public:
    static constexpr float kSeconds = 40.0f;

    [[nodiscard]] std::string Info() const override { return "Реакция на дым "; }

protected:
    void OnExecute() override;
};

}  // namespace Ostrel::AI::Tasks
