#pragma once

#include "game/framework/core/Seam.h"

namespace engine {
class GameObject;
}

// Where a door's noise goes when it opens or closes: called with the door's
// object and whether an AI moved it. Filled by the AI's noise manager
// (SonicManager: GuardDoorNoise for an AI, DoorNoise otherwise); unfilled, a
// door makes no noise for the guards. Main thread only.
struct DoorNoise {
    static constinit inline Seam<void(engine::GameObject& door, bool isAI)> Emit{
        "DoorNoise::Emit", "doors make no noise for the guards"};
};
