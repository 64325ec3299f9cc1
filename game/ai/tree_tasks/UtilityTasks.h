#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/graph/ActionTask.h"
#include "engine/graph/TaskParameter.h"
#include "game/ai/tree_tasks/GuardTask.h"

namespace Ostrel::AI::Tasks {

// Counts Duration (s) down by the frame's scaled delta time when it is
// above 0, once per start; it never ends by itself, so under AIParallel it
// counts once per tick.
class AITimerHelper final : public engine::ActionTask {
public:
    engine::TaskParameter<float> Duration = 0.0f;

    [[nodiscard]] std::string Info() const override;

protected:
    void OnExecute() override;
};

// Releases the guard's cover: when Shelter holds an object whose Shelter
// component is owned by this guard's character, that owner and Shelter are
// cleared; a cover held by someone else is left alone. Never ends by itself.
class ResetShelter final : public GuardCharacterAction {
public:
    engine::TaskParameter<engine::Ref<engine::GameObject>> Shelter;

    [[nodiscard]] std::string Info() const override { return "Сбросим укрытие"; }

protected:
    void OnExecute() override;
};

// valueA = the position of the object in valueB (nothing when it holds
// none); success.
class SetPosition final : public engine::ActionTask {
public:
    engine::TaskParameter<engine::Vector3> valueA;
    engine::TaskParameter<engine::Ref<engine::GameObject>> valueB;

    [[nodiscard]] std::string Info() const override;

protected:
    void OnExecute() override;
};

// Logs "AI BB Action" when it starts; never ends by itself. CheckPoint is
// authored with it and not read.
class AIAction final : public engine::ActionTask {
public:
    engine::Ref<engine::GameObject> CheckPoint;

    [[nodiscard]] std::string Info() const override { return "New Vector as "; }

protected:
    void OnExecute() override;
};

}  // namespace Ostrel::AI::Tasks
