#pragma once

#include "game/framework/core/AIAgent.h"
#include "game/framework/core/Seam.h"

// The guards' voice cues that the security layer gives by call rather than
// through the events hub. The voice (AudioSystem) fills them; unfilled, the
// guards stay silent and nothing else changes. Main thread only.
struct VoiceCueLink {
    // A guard's red-zone sight of the player: called by the security manager
    // for every such event whose source is exactly a guard controller, with
    // that guard (never null).
    static constinit inline Seam<void(AIAgent* source)> OnGuardDetectPlayer{
        "VoiceCueLink::OnGuardDetectPlayer", "guards say nothing when they detect the player"};
};
