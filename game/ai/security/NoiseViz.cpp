/*
 * Animates one noise ring. Start calls ResetStep, which places the ring and caches the renderer
 * and material that Step draws with, so without it Step only counts time. Update passes each
 * frame's delta time to Step, which scales and tints from Dt and gives the ring up once its time
 * has run out. ResetStep leaves Dt as it is.
 */
#include "game/ai/security/NoiseViz.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/ai/security/SonicManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<NoiseViz>("NoiseViz")
        .Base<engine::Behaviour>()
        .Field("Dt", &NoiseViz::Dt, engine::kAuthored | engine::kSaved)
        .Field("Radius", &NoiseViz::Radius)
        .Field("Duration", &NoiseViz::Duration)
        .Field("AlphaCurve", &NoiseViz::AlphaCurve)
        .Field("ScaleCurve", &NoiseViz::ScaleCurve);
    return true;
}();

}  // namespace

void NoiseViz::ResetStep() {
    engine::Transform& transform = GetTransform();
    const engine::Vector3 at = transform.Position();
    transform.SetPosition({at.x, kFloorHeight, at.z});
    transform.SetLocalScale(engine::Vector3::Zero());
    engine::Renderer* renderer = GetGameObject().GetComponent<engine::Renderer>();
    if (renderer == nullptr) {
        renderer = GetGameObject().GetComponentInChildren<engine::Renderer>(true);
    }
    if (renderer == nullptr) {
        // Dropping the old references makes Step skip drawing, while its timeout still runs.
        renderer_ = {};
        material_.reset();
        // The flag is not cleared on reuse, so a pooled ring warns once.
        if (!warned_) {
            warned_ = true;
            engine::Debug::LogWarning("NoiseViz '" + GetGameObject().Name() +
                                      "': the ring has no renderer; it shows nothing");
        }
        return;
    }
    renderer_ = engine::Ref<engine::Renderer>(*renderer);
    material_ = renderer->GetMaterial();
}

void NoiseViz::Step(float dt) {
    engine::Renderer* renderer = renderer_.Get();
    if (Dt < Duration && renderer != nullptr && renderer->IsVisible() && material_ != nullptr) {
        // With the defaults, Dt 2.5 of 10 gives fraction 0.25, scale 2.5 and alpha 0.25.
        const float fraction = Duration > 0.0f ? Dt / Duration : 1.0f;
        const float scale = ScaleCurve.Evaluate(fraction) * Radius;
        GetTransform().SetLocalScale({scale, scale, scale});
        engine::Color tint = material_->GetColor(kTintColor);
        tint.a = AlphaCurve.Evaluate(fraction);
        material_->SetColor(kTintColor, tint);
    }
    // Dt is tested before this frame's time is added, so the hand-over comes in the Step after the
    // one that passed Duration.
    if (Dt > Duration) {
        SonicManager::DestroyTrack(GetGameObject());
    }
    Dt += dt;
}

void NoiseViz::Start() {
    ResetStep();
}

void NoiseViz::Update() {
    Step(engine::Time::DeltaTime());
}
