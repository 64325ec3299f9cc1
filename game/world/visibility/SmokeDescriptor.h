#pragma once

#include "engine/core/math/Vector3.h"

// One smoke cloud of the level's smoke registry (VisionManager). The
// registry and the thrower of the cloud share it: the thrower may move its
// centre or change its radius while it stands.
struct SmokeDescriptor {
    // The cloud's centre, in world metres.
    engine::Vector3 position;
    // Unique within the level, counted from 0 in registration order.
    int Id = 0;
    // Metres from the centre within which a point is in the smoke (the
    // radius itself is outside); 0 or less covers nothing.
    float damageRadius = 0;
    // The cloud still stands; the registry clears it when the cloud ends.
    bool Active = true;
};
