#pragma once

#include "engine/core/Ref.h"
#include "engine/graph/GraphOwner.h"
#include "game/ai/controllers/AIGuardController.h"

// One guard registered with the AI updater. Both parts are held by Ref: a
// destroyed guard's descriptor stays in the list and is passed over.
struct GuardDescriptor {
    engine::Ref<engine::GraphOwner> Tree;
    engine::Ref<AIGuardController> Controller;
    // Scaled time (s) when either loop last ticked the guard; 0 at registration.
    float LastUpdate = 0.0f;
};
