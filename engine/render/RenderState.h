#pragma once

namespace engine {

// Drawing state that components switch around a camera's render and the
// host applies while it draws (a mirror camera renders its reflected view
// with back-face culling inverted, from its pre-render to its post-render
// hook). Main thread only.
class RenderState {
public:
    [[nodiscard]] static bool InvertCulling();
    static void SetInvertCulling(bool invert);
};

}  // namespace engine
