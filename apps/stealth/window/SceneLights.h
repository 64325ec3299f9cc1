#pragma once

#include <array>

#include "engine/core/math/Color.h"

namespace stealth {

// The lights that fall on one renderer, packed as the mesh program reads
// them (see GlPrograms.cpp): at most kMax of the enabled lights whose
// culling mask holds the renderer's layer, directional lights first. With
// no light in the scene at all, a default light from above and a little to
// the side keeps boxes readable from a top-down camera.
struct SceneLights {
    static constexpr int kMax = 8;

    int count = 0;
    std::array<float, kMax * 4> position{};
    std::array<float, kMax * 4> color{};
    std::array<float, kMax * 4> spot{};
    engine::Color ambient{0.32f, 0.32f, 0.36f, 1.0f};

    // Gathers the lights for a renderer on `layer`.
    [[nodiscard]] static SceneLights For(int layer);
};

}  // namespace stealth
