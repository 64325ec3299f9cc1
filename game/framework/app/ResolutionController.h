#pragma once

// Renders the 3D view at a fraction of the screen's resolution: keeps a
// temporary render texture of the screen size times Ratio (the player's
// "Resolution" setting) and makes the camera on its object draw into it.

#include <memory>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "game/framework/core/SingletonBehaviour.h"

class ResolutionController final : public SingletonBehaviour<ResolutionController> {
public:
    // The render scale, 0 < Ratio <= 1.
    [[nodiscard]] static float Ratio() { return ratio_; }
    static void SetRatio(float ratio);
    // Screen size times Ratio, truncated (at least one pixel).
    [[nodiscard]] static int RTWidth();
    [[nodiscard]] static int RTHeight();
    // min(100 / dpi, 1): the smallest scale the settings offer.
    [[nodiscard]] static float MinValue();
    // min(285 / dpi, 1): the default of the "Resolution" setting.
    [[nodiscard]] static float DefaultValue();

    [[nodiscard]] const std::shared_ptr<engine::RenderTexture>& RT() const { return rt_; }
    // A new texture when the wanted size changed; the old one goes back to the pool.
    void RefreshRT();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void BeforeRender(engine::Camera& camera);

    static inline float ratio_ = 1.0f;
    std::shared_ptr<engine::RenderTexture> rt_;
    engine::Ref<engine::Camera> camera_;
};
