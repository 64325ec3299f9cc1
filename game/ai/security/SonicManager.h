#pragma once

#include <memory>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ai/security/SonicConfig.h"
#include "game/framework/audio/INoiseEmitter.h"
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
// When the entry IsTrack, a noise ring (NoiseViz) is shown at the source
// (MakeTrack), whether or not guards hear it.
//
// Rings come from TrackPrefab and are pooled: a finished ring goes back to
// the pool inactive (DestroyTrack) and the next noise reuses it; the pool
// is emptied when a manager is created, so rings of an earlier level are
// never reused.
//
// The manager is also the footsteps' noise carrier (INoiseEmitter::Link)
// while it exists.
//
// A kind without an entry in the table is a warning naming the manager's
// object and the kind, and no noise. Without a manager in the level noises
// are dropped (one warning per run). One per level scene; main thread only.
//
// Authored type "SonicManager"; fields "Config" (list of SonicConfig) and
// "TrackPrefab" (the ring's object template, with a NoiseViz).
class SonicManager final : public SingletonBehaviour<SonicManager>, public INoiseEmitter {
public:
    static constexpr float kMeshSnap = 1.5f;
    static constexpr float kWalkTolerance = 0.15f;
    static constexpr const char* kNoisePointName = "SonicSrc";

    std::vector<SonicConfig> Config;
    std::shared_ptr<engine::Template> TrackPrefab;

    // The level's manager (not the footsteps' carrier seam of the interface).
    using SingletonBehaviour<SonicManager>::Instance;

    // One noise of `kind` made by `source`.
    static void EmitNoise(engine::GameObject& source, SonicEvent kind);
    // Shows a ring at `source` unless the player sees the source (its
    // VisibleObject, on it or a parent, is shown; a source without one
    // counts as unseen). Turned as the character found on `source` or its
    // parents, else as `source`, and laid flat. Without a manager or a
    // template: a warning and no ring.
    static void MakeTrack(engine::GameObject& source);
    // Deactivates `ring` and keeps it for the next MakeTrack.
    static void DestroyTrack(engine::GameObject& ring);
    // The inactive rings waiting for reuse (dead ones are skipped on reuse).
    [[nodiscard]] static std::vector<engine::Ref<engine::GameObject>>& TrackPool();
    // The level's table; empty without a manager.
    [[nodiscard]] static const std::vector<SonicConfig>& SourceConfig();

    // The volume heard at straight distance `d` and walking distance `w`
    // (-1: unreachable) for `config`; in [0, Volume].
    [[nodiscard]] static float VolumeAt(const SonicConfig& config, float d, float w);

    // Footsteps (INoiseEmitter): the step kinds are the first four noise kinds.
    void EmitNoise(engine::GameObject& source, StepNoise kind) override;

    void Awake() override;
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

private:
    void Emit(engine::GameObject& source, SonicEvent kind) const;
    void Hear(engine::GameObject& source, const SonicConfig& config) const;
    [[nodiscard]] engine::GameObject* TakeRing(const engine::Vector3& at,
                                               const engine::Quaternion& rotation);

    bool warnedTemplate_ = false;
};
