#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "game/ai/controllers/AIGuardController.h"

// One deferred guard command of the security manager's queue: the guard it
// is for (none once destroyed) and what to do.
struct SMCommand {
    engine::Ref<AIGuardController> Agent;
    std::function<void()> Command;
};
