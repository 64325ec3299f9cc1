#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/graph/ConditionTask.h"
#include "engine/graph/TaskParameter.h"
#include "game/characters/character/MovementController.h"

namespace Ostrel::AI::Tasks {

// Destination holds an object and a point of the navigation mesh (any
// area) lies within 0.3 m of its position.
class CheckNavReachable final : public engine::ConditionTaskOf<Character::MovementController> {
public:
    static constexpr float kSnap = 0.3f;
    engine::TaskParameter<engine::Ref<engine::GameObject>> Destination;

    [[nodiscard]] std::string Info() const override {
        return " Checking reachability of " + Destination.VariableName() + ".position";
    }

protected:
    bool OnCheck() override;
};

// Obj holds an object (a destroyed one counts as none).
class CheckNull final : public engine::ConditionTaskOf<Character::MovementController> {
public:
    engine::TaskParameter<engine::Ref<engine::GameObject>> Obj;

    [[nodiscard]] std::string Info() const override { return Obj.VariableName() + " != Null"; }

protected:
    bool OnCheck() override { return Obj.Value().IsAlive(); }
};

// The straight distance from Point to the guard is below MinDistance (m).
class CheckPointsReached final : public engine::ConditionTaskOf<Character::MovementController> {
public:
    engine::TaskParameter<engine::Vector3> Point;
    engine::TaskParameter<float> MinDistance = 0.5f;

    [[nodiscard]] std::string Info() const override { return " Checking reachability of position"; }

protected:
    bool OnCheck() override;
};

}  // namespace Ostrel::AI::Tasks
