#pragma once

#include "engine/core/GameObject.h"
#include "game/framework/audio/RegisteredComponent.h"

// The kinds of noise that footsteps make, numbered as the AI's noise kinds.
enum class StepNoise : int {
    GuardWalk = 0,
    GuardRun = 1,
    PlayerWalk = 2,
    PlayerRun = 3,
};

// What footsteps need of the level's noise carrier: one noise of a kind from
// a source object. The AI's noise manager implements it and registers itself
// while it exists; without one, steps make no noise.
class INoiseEmitter {
public:
    virtual ~INoiseEmitter() = default;
    virtual void EmitNoise(engine::GameObject& source, StepNoise kind) = 0;

    // The registered noise carrier, or null.
    [[nodiscard]] static INoiseEmitter* Instance() {
        return RegisteredComponent<INoiseEmitter>::Get();
    }
    // The noise carrier component (which must also be an INoiseEmitter); null clears.
    static void Register(engine::Component* noiseManager) {
        RegisteredComponent<INoiseEmitter>::Set(noiseManager);
    }
};
