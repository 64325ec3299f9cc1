/*
 * Defers guard orders: callers queue a guard with an action, and Update later runs the batch. The
 * queue is one function-local static, so building a Commander discards whatever is still waiting.
 */
#include "game/ai/commands/Commander.h"

#include <utility>

#include "engine/core/Transform.h"

Commander::Commander() {
    Queue() = {};
}

std::vector<SMCommand>& Commander::Queue() {
    static std::vector<SMCommand> commands;
    return commands;
}

const std::vector<SMCommand>& Commander::Commands() {
    return Queue();
}

void Commander::Add(AIGuardController& guard, std::function<void()> action) {
    Queue().push_back(SMCommand{engine::Ref<AIGuardController>(guard), std::move(action)});
}

void Commander::Update() {
    // Taken first: a command may queue another, which then waits for the next run.
    std::vector<SMCommand> due = std::exchange(Queue(), {});
    for (SMCommand& command : due) {
        // Calling an empty std::function would throw, so such a command is skipped like one whose
        // guard is gone.
        if (command.Agent.IsAlive() && command.Command) {
            command.Command();
        }
    }
}

void Commander::NearGuardCheckCommand(engine::GameObject* target, bool isRedAlert) {
    if (target == nullptr) {
        return;
    }
    const std::size_t count = isRedAlert ? 3 : 1;
    // The action runs later, so it holds Refs, not raw pointers: guard or target may be destroyed
    // by then. Availability is judged only here, not again at the run.
    const engine::Ref<engine::GameObject> spot(target);
    for (AIGuardController* guard :
         AIGuardController::GetNear(target->GetTransform().Position(), true, count)) {
        const engine::Ref<AIGuardController> agent(guard);
        Add(*guard, [agent, spot] {
            if (AIGuardController* live = agent.Get()) {
                live->SetSocketCheckTargetCommand(spot);
            }
        });
    }
}
