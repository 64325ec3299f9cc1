#pragma once

#include "game/framework/core/Seam.h"

// How the touch controls ask about the level's weapon wheel, which the
// interface builds later. The interface fills the seam with a function that
// answers whether the level's wheel exists and is open; while it is unfilled
// (or the level has no wheel) the wheel counts as closed.
class WeaponWheelLink {
public:
    WeaponWheelLink() = delete;

    static constinit inline Seam<bool()> IsOpen{"WeaponWheelLink::IsOpen",
                                                "false: no weapon wheel, so it is closed"};
};
