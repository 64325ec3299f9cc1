#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {

class Material;

// A full-screen pass on the camera whose object carries it, applied by the
// drawing host after the camera has drawn, in component order, while the
// effect is enabled. The engine's effects (BlurPostProcess, ScreenOverlay,
// Tonemapping, Antialiasing, Bloom, Sharpen) are known to the host by type;
// any other effect is drawn as one pass of its material over the picture.
//
// Authored field: "material" (material resource; optional).
class ImageEffect : public Behaviour {
public:
    [[nodiscard]] const std::shared_ptr<Material>& EffectMaterial() const { return material_; }
    void SetEffectMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

private:
    static const bool kRegistered;

    std::shared_ptr<Material> material_;
};

}  // namespace engine
