#pragma once

#include <memory>

#include "apps/stealth/window/GlProgram.h"

namespace stealth {

// The host's GLSL programs, one per way of drawing:
//   mesh       lit (or unlit) textured, coloured geometry: renderers and the
//              replacement-shader views
//   projector  a projector's material laid over geometry inside its volume
//   billboard  unlit camera-facing strips and particle quads
//   copy       a picture copied (tinted) into a viewport
//   blur       one separable blur pass
//   overlay    a texture laid over a picture with a blend mode
//   grade      colour grading through a look-up strip
//   ui         interface quads in screen pixels (solid, sprite or glyph coverage)
// Uniform names and meanings are in GlPrograms.cpp beside the sources.
struct GlPrograms {
    std::unique_ptr<GlProgram> mesh;
    std::unique_ptr<GlProgram> projector;
    std::unique_ptr<GlProgram> billboard;
    std::unique_ptr<GlProgram> copy;
    std::unique_ptr<GlProgram> blur;
    std::unique_ptr<GlProgram> overlay;
    std::unique_ptr<GlProgram> grade;
    std::unique_ptr<GlProgram> ui;

    // Lights a mesh program takes at once.
    static constexpr int kMaxLights = 8;

    // Every program, or null after the first that fails (logged by GlProgram).
    [[nodiscard]] static std::unique_ptr<GlPrograms> Build();
};

}  // namespace stealth
