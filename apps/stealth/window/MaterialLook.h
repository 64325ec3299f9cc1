#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math/Color.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace stealth {

enum class BlendKind : std::uint8_t { Opaque, Alpha, Additive };

// How the host draws one material, read from the render model: the
// colour ("_Color", else "_TintColor", else white), the fade ("_Alpha"
// while the keyword VARNOK_SHADER_HAS_ALPHA is on), the main texture, an
// emission colour ("_EmissionColor"), whether light falls on it and how it
// blends. The shader's name chooses among the few ways the host knows:
// names with "Unlit" or "Particles/" are unlit, "Additive" adds, and
// "Transparent", "Fade" or a render queue from 2500 up blend by alpha, as
// does a colour whose alpha is below 1.
struct MaterialLook {
    engine::Color color = engine::Color::White();
    engine::Color emission = engine::Color(0, 0, 0, 0);
    std::shared_ptr<engine::Texture> texture;
    bool lit = true;
    BlendKind blend = BlendKind::Opaque;
    int queue = 2000;

    // The render queue from which materials blend.
    static constexpr int kTransparentQueue = 2500;

    // The look of `material`; null gives the host's default material (light
    // grey, lit, opaque).
    [[nodiscard]] static MaterialLook Of(const engine::Material* material);
    // The look of effects geometry (lines, trails, particles): as Of, but
    // unlit and blended by alpha unless the shader asks to add, in the
    // transparent queue when the material has none of its own; white
    // without a material.
    [[nodiscard]] static MaterialLook OfEffect(const engine::Material* material);
    // The look a replacement-shader view gives `material`: its "_HoloColor"
    // (else the global "_HoloColor", else white), unlit.
    [[nodiscard]] static MaterialLook OfReplacement(const engine::Material* material);

    [[nodiscard]] bool Transparent() const { return blend != BlendKind::Opaque; }
};

}  // namespace stealth
