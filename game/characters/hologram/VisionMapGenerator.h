#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"

// On the vision camera: renders what the local player's vision light
// reaches into a pooled temporary texture of the render resolution times
// ResolutionFactor() (each side truncated, at least 1; no depth, bilinear)
// named "VisionMapGenerator_" + the scene's name, published as the global
// texture "_GlobalVisionMap" and refreshed before each cull.
//
// The vision light shows only in this map: it is switched on before this
// camera culls (unless the player hides in a container) and off after it
// renders. At creation a blur effect on the camera gets its intensity
// multiplied by MobileResolutionFactor (clamped to 0 .. 1). The camera is
// enabled and disabled with the generator. Main thread only.
class VisionMapGenerator final : public engine::Behaviour {
public:
    static constexpr std::string_view VisonMapName = "_GlobalVisionMap";

    float DesktopResolutionFactor = 1.0f;               // 0 .. 1
    float MobileResolutionFactor = 0.5f;                // 0 .. 1
    std::shared_ptr<engine::Shader> ReplacementShader;  // carried, not applied
    engine::Ref<engine::Camera> _Camera;

    // MobileResolutionFactor on phones and tablets, else DesktopResolutionFactor.
    [[nodiscard]] float ResolutionFactor() const;
    void RefreshRT();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnPreCull(engine::Camera& camera);
    void OnPostRender(engine::Camera& camera);
};
