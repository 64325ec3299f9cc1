#pragma once

#include "engine/core/GameObject.h"
#include "game/framework/core/Seam.h"

// The kinds of noise that footsteps make, numbered as the AI's noise kinds.
enum class StepNoise : int {
    GuardWalk = 0,
    GuardRun = 1,
    PlayerWalk = 2,
    PlayerRun = 3,
};

// What footsteps need of the level's noise carrier: one noise of a kind from
// a source object. The AI's noise manager is to implement it and fill the
// seam while it exists.
class INoiseEmitter {
public:
    virtual ~INoiseEmitter() = default;
    virtual void EmitNoise(engine::GameObject& source, StepNoise kind) = 0;

    // The level's noise carrier. No component of this build fills it (the
    // AI's noise manager is the one to; tests fill it with a fake carrier). It
    // reads as unfilled once the filler is destroyed. Unfilled, steps make no
    // noise.
    static constinit inline Seam<INoiseEmitter> Link{"INoiseEmitter::Link", "steps make no noise"};

    // The noise carrier, or null while the seam is unfilled.
    [[nodiscard]] static INoiseEmitter* Instance() { return Link.Get(); }
};
