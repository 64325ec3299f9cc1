#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/graph/ActionTask.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/characters/character/CharacterController.h"

namespace Ostrel::AI::Tasks {

// How a goal-setting task ends a step: it keeps running (its node stays
// active until the graph leaves it) or it succeeds.
enum class Then { Run, Succeed };

// Base of the tasks that work for a guard: initialisation finds the
// AIGuardController on the agent's object and holds it (Provider). An agent
// without one fails initialisation, which the framework logs once naming
// the task, its node and the object; the task then answers Error.
template <class Base>
class GuardTaskBase : public Base {
public:
    // The guard's controller; null before initialisation or once destroyed.
    [[nodiscard]] AIGuardController* Provider() const { return provider_.Get(); }

protected:
    std::optional<std::string> OnInit() override {
        engine::Component* agent = Base::Agent();
        AIGuardController* controller =
            agent != nullptr ? agent->GetComponent<AIGuardController>() : nullptr;
        if (controller == nullptr) {
            return std::string("the agent's object has no AIGuardController");
        }
        provider_ = engine::Ref<AIGuardController>(controller);
        return std::nullopt;
    }

    // Ends the step as `then` says.
    void Finish(Then then) {
        if (then == Then::Succeed) {
            this->EndAction(true);
        }
    }

    // The current goal as a G, or null when there is none or it is another class.
    template <class G>
    [[nodiscard]] G* CurrentGoalAs() const {
        const AIGuardController* controller = Provider();
        return controller != nullptr ? dynamic_cast<G*>(controller->CurrentGoal.get()) : nullptr;
    }

    // Hands `goal` to the guard and ends the step as `then` says; nothing
    // without a controller.
    void Give(std::shared_ptr<AbstractGoal> goal, Then then) {
        if (AIGuardController* controller = Provider()) {
            controller->SetGoal(std::move(goal));
        }
        Finish(then);
    }

private:
    engine::Ref<AIGuardController> provider_;
};

// An action for a guard.
using GuardAction = GuardTaskBase<engine::ActionTask>;
// An action for a guard that also needs the agent's CharacterController
// (Agent() answers it).
using GuardCharacterAction = GuardTaskBase<engine::ActionTaskOf<CharacterController>>;

// Positions are equal when their squared distance is below 1e-10.
[[nodiscard]] inline bool SamePosition(const engine::Vector3& a, const engine::Vector3& b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}

}  // namespace Ostrel::AI::Tasks
