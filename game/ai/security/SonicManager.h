#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "game/ai/security/SonicConfig.h"
#include "game/framework/core/SingletonBehaviour.h"

// The one entry of every noise. EmitNoise(source, kind) takes the level's
// entry Config[kind]; when it UsesAI, every character (in creation order,
// the emitter included) with a hearing sensor whose straight distance to
// the source is below the entry's Distance hears it: the noise point (the
// source's direct child "SonicSrc", else the source) is snapped to the
// navigation mesh within 1.5 m (no mesh point: that character hears
// nothing), and the volume is
//   Volume x (Distance - d) / (w + Distance)
// with d the straight distance from the mesh point to the sensor and w the
// character's walking distance to it (end tolerance 0.15 m); 0 when the
// point cannot be walked to, and never below 0 (a listener beyond the range
// of the mesh point hears silence, which does not lower its hearing).
//
// A kind without an entry in the table is a warning naming the manager's
// object and the kind, and no noise. Without a manager in the level noises
// are dropped (one warning per run). One per level scene; main thread only.
//
// Authored type "SonicManager"; field "Config" (list of SonicConfig).
class SonicManager final : public SingletonBehaviour<SonicManager> {
public:
    static constexpr float kMeshSnap = 1.5f;
    static constexpr float kWalkTolerance = 0.15f;
    static constexpr const char* kNoisePointName = "SonicSrc";

    std::vector<SonicConfig> Config;

    // One noise of `kind` made by `source`.
    static void EmitNoise(engine::GameObject& source, SonicEvent kind);

    // The volume heard at straight distance `d` and walking distance `w`
    // (-1: unreachable) for `config`; in [0, Volume].
    [[nodiscard]] static float VolumeAt(const SonicConfig& config, float d, float w);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

private:
    void Emit(engine::GameObject& source, SonicEvent kind) const;
};
