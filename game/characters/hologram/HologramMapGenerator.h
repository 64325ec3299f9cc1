#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

// On the hologram camera: renders the level through ReplacementShader,
// choosing sub-shaders by the material tag "HoloType" (objects whose tag
// names no sub-shader are not drawn), into a pooled temporary texture of
// the render resolution (ResolutionController::RTWidth x RTHeight, 16-bit
// depth, bilinear) named "HologramMapGenerator_" + the scene's name, and
// publishes it as the global texture "_GlobalHologramMap". The texture is
// taken again only when the wanted size changes; the previous one goes back
// to the pool unless it is the authored placeholder "DummyRT".
//
// The camera is enabled and disabled with the generator. At creation the
// global colours "_HoloColor" and "_HoloBackColor" are set to the
// configuration's "Hologram All" and "Hologram All Back". Without a camera
// on the object: a warning naming it, and nothing else. Main thread only.
class HologramMapGenerator final : public engine::Behaviour {
public:
    static constexpr std::string_view HologramMapName = "_GlobalHologramMap";
    static constexpr std::string_view DummyName = "DummyRT";

    std::shared_ptr<engine::Shader> ReplacementShader;
    engine::Ref<engine::Camera> _Camera;

    // Makes sure the camera's target has the wanted size (see above).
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
    void OnPreRender(engine::Camera& camera);
};
