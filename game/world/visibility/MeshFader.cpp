/*
 * Fades by moving alpha_ towards target_ and writing it to the materials. Hide and Show set the
 * target, Update takes the steps, and Apply writes the value and, at the end of a hide, switches
 * the renderers off and runs the callback.
 */
#include "game/world/visibility/MeshFader.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Ostrel {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<MeshFader>("MeshFader")
        .Base<engine::Behaviour>()
        .Field("FadeTime", &MeshFader::FadeTime);
    return true;
}();

}  // namespace

void MeshFader::Hide(bool immediate, std::function<void()> done) {
    target_ = 0.0f;
    // Replaces the callback of an earlier Hide, which then never runs; Show drops it likewise.
    done_ = std::move(done);
    if (immediate || FadeTime <= 0.0f) {
        alpha_ = 0.0f;
    }
    Apply();
}

void MeshFader::Show() {
    target_ = 1.0f;
    done_ = {};
    // Switched on before the fade starts, as a finished hide left them off.
    SetRenderersEnabled(true);
    if (FadeTime <= 0.0f) {
        alpha_ = 1.0f;
    }
    Apply();
}

void MeshFader::Update() {
    if (alpha_ == target_) {
        return;
    }
    const float step = engine::Time::DeltaTime() / FadeTime;
    // The clamp makes alpha_ land exactly on target_, which the equality test above relies on to
    // stop. With FadeTime 0.5 a frame of 0.1 seconds moves it by 0.2.
    alpha_ = target_ > alpha_ ? std::min(target_, alpha_ + step) : std::max(target_, alpha_ - step);
    Apply();
}

void MeshFader::Apply() {
    for (engine::Renderer* renderer : GetGameObject().GetComponentsInChildren<engine::Renderer>()) {
        for (const auto& material : renderer->GetMaterials()) {
            if (material) {
                material->SetFloat("_Alpha", alpha_);
            }
        }
    }
    // Both must be zero: alpha_ may still be 0 when Show has just raised the target.
    if (alpha_ <= 0.0f && target_ <= 0.0f) {
        SetRenderersEnabled(false);
        if (done_) {
            // Moved out and cleared before the call, so the callback can itself call Hide with a
            // new callback without losing it.
            auto done = std::move(done_);
            done_ = {};
            done();
        }
    }
}

void MeshFader::SetRenderersEnabled(bool enabled) {
    for (engine::Renderer* renderer : GetGameObject().GetComponentsInChildren<engine::Renderer>()) {
        renderer->SetEnabled(enabled);
    }
}

}  // namespace Ostrel
