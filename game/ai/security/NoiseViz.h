#pragma once

#include <memory>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/framework/save/ISaved.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

// A noise ring: shows the player, flat on the floor, where a noise it could
// not see came from. It grows to Radius (a uniform scale of
// ScaleCurve(Dt / Duration) x Radius) and fades (the alpha of its
// material's "_TintColor" follows AlphaCurve(Dt / Duration)) while its
// renderer is on screen; once Dt exceeds Duration (seconds of scaled time)
// it hands itself back to the sonic manager's pool, inactive, for the next
// noise (SonicManager::DestroyTrack). Rings are never destroyed by this.
//
// The reset step (before the first frame, and again whenever the pool
// reuses the ring) puts the ring at height 0.01 above the floor keeping x
// and z, sets its scale to 0 and takes its renderer (on its object, else the
// first in its children) with that renderer's own material. A ring without a
// renderer is a warning naming its object; it still times out.
//
// Checkpoints carry Dt; OnLoad does nothing. Authored type "NoiseViz";
// fields "Radius", "Duration", "AlphaCurve", "ScaleCurve"; saved "Dt".
class NoiseViz final : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    static constexpr float kFloorHeight = 0.01f;
    static constexpr const char* kTintColor = "_TintColor";

    float Dt = 0.0f;
    float Radius = 10.0f;
    float Duration = 10.0f;
    engine::AnimationCurve AlphaCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve ScaleCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);

    // The reset step (see above).
    void ResetStep();
    // One frame of `dt` scaled seconds.
    void Step(float dt);

    void Start() override;
    void Update() override;
    void OnLoad() override {}
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

private:
    engine::Ref<engine::Renderer> renderer_;
    std::shared_ptr<engine::Material> material_;
    bool warned_ = false;
};
