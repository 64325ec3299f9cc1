#pragma once

// Whether a story dialogue runs, as the guards' voice asks it: guards bark
// nothing while one does. The dialogue widget is part of the missions
// subsystem, built after the AI, so the voice reaches it through this seam.

#include "game/framework/core/Seam.h"

class StoryDialogue {
public:
    StoryDialogue() = delete;

    // True while a story dialogue is loaded in the level's dialogue widget.
    // Filled by Ostrel::DialogSystem::DialogueWidget
    // (game/missions/dialogue/DialogueWidget.cpp) with a function that asks
    // the level's widget and answers false while there is none. Unfilled, no
    // dialogue ever runs: guards bark freely.
    static constinit inline Seam<bool()> Running{"StoryDialogue::Running",
                                                 "no story dialogue runs: guards bark freely"};

    [[nodiscard]] static bool IsRunning() { return Running.Call(); }
};
