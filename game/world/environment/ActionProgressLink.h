#pragma once

// The action progress bar (the count-down of a held action) as the world and
// the characters reach it: the interface, built after both, fills these from
// its ActionProgressManager's static initialiser. Unfilled, no bar exists and
// there is nothing to stop or start.

#include <functional>

#include "game/framework/core/Seam.h"

class ActionProgressLink {
public:
    ActionProgressLink() = delete;

    // Stops the running count-down (not active, callback cleared).
    static constinit inline Seam<void()> BreakCountDown{"ActionProgressLink::BreakCountDown",
                                                        "no progress bar: nothing to stop"};
    // Starts a count-down of `seconds` that calls `done` when it runs out.
    static constinit inline Seam<void(float seconds, std::function<void()> done)> StartCountDown{
        "ActionProgressLink::StartCountDown", "no progress bar: the count-down is not shown"};
};
