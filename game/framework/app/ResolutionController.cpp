/*
 * Keeps the camera's target texture in step with the screen size and the ratio. Awake hooks the
 * camera's pre-render event and the setting's applied event; a changed setting only stores ratio_,
 * and the next pre-render lets RefreshRT swap the texture if the size differs. The ratio is static
 * and outlasts the component, while the texture belongs to the instance and returns to the pool in
 * OnDestroy.
 */
#include "game/framework/app/ResolutionController.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "game/framework/config/GameSettings.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ResolutionController>("ResolutionController").Base<engine::Behaviour>();
    return true;
}();

// At 400 dpi, 100 gives 0.25 and 285 gives 0.7125; at 96 dpi both are capped at 1.
float ScaleFor(float pixelsPerInch) {
    const float dpi = engine::Device::Dpi();
    // An unknown density (0) gives the full scale.
    return dpi > 0 ? std::min(pixelsPerInch / dpi, 1.0f) : 1.0f;
}

}  // namespace

void ResolutionController::SetRatio(float ratio) {
    // NaN, infinity, zero and negative values leave the former ratio in force.
    if (!std::isfinite(ratio) || ratio <= 0) {
        return;
    }
    ratio_ = std::min(ratio, 1.0f);
}

// A width of 1080 at ratio 0.25 gives 270; a product below 1 truncates to 0 and is raised to 1.
int ResolutionController::RTWidth() {
    return std::max(1,
                    static_cast<int>(static_cast<float>(engine::Device::ScreenWidth()) * ratio_));
}

int ResolutionController::RTHeight() {
    return std::max(1,
                    static_cast<int>(static_cast<float>(engine::Device::ScreenHeight()) * ratio_));
}

float ResolutionController::MinValue() {
    return ScaleFor(100.0f);
}

float ResolutionController::DefaultValue() {
    return ScaleFor(285.0f);
}

void ResolutionController::Awake() {
    SingletonBehaviour::Awake();
    if (auto* camera = GetGameObject().GetComponent<engine::Camera>()) {
        camera_ = engine::Ref<engine::Camera>(camera);
        camera->SetDepthTextureMode(engine::DepthTextureMode::Depth);
        camera->OnPreRender.Add(*this, [this](engine::Camera& c) { BeforeRender(c); });
    }
    auto& resolution = GameSettings::Settings().Resolution;
    resolution.OnValueApplied.Add(*this, [](float value) { SetRatio(value); });
    // Takes over the setting's present value without waiting for the next applied event.
    SetRatio(resolution.Value());
}

void ResolutionController::Start() {
    RefreshRT();
}

void ResolutionController::BeforeRender(engine::Camera& camera) {
    // Checking the size before each render picks up a resized screen as well as a new ratio.
    RefreshRT();
    camera.SetTargetTexture(rt_);
}

void ResolutionController::RefreshRT() {
    const int width = RTWidth();
    const int height = RTHeight();
    if (rt_ && rt_->Width() == width && rt_->Height() == height) {
        return;
    }
    auto previous = std::move(rt_);
    rt_ = engine::RenderTexture::GetTemporary(width, height, 16);
    rt_->SetName("ResolutionController_" +
                 (GetGameObject().GetScene() ? GetGameObject().GetScene()->Name() : std::string()));
    if (previous) {
        engine::RenderTexture::ReleaseTemporary(previous);
    }
}

void ResolutionController::OnDestroy() {
    SingletonBehaviour::OnDestroy();
    if (rt_) {
        engine::RenderTexture::ReleaseTemporary(rt_);
        rt_.reset();
    }
}
