#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "game/ai/commands/SMCommand.h"

// The security manager's queue of deferred guard commands. The queue is
// static and shared; every construction of a Commander (one per security
// manager, with its level) replaces it with an empty one. Main thread only.
class Commander {
public:
    Commander();

    // The queue, in the order commands were added.
    [[nodiscard]] static const std::vector<SMCommand>& Commands();

    // Appends a command for `guard`.
    static void Add(AIGuardController& guard, std::function<void()> action);
    // Runs every queued command in queue order, then empties the queue.
    // Commands queued while it runs wait for the next run. A command whose
    // guard is gone by then is skipped.
    static void Update();
    // Sends the nearest available guards (1, or 3 during red alert, by
    // straight distance; see AIGuardController::GetNear) to check `target`:
    // each gets a queued command that sets its SocketCheckTargetCommand to
    // the target. Nothing is queued without a target or an available guard.
    static void NearGuardCheckCommand(engine::GameObject* target, bool isRedAlert);

private:
    static std::vector<SMCommand>& Queue();
};
