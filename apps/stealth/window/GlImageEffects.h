#pragma once

#include <span>

#include "apps/stealth/window/GlHandles.h"
#include "apps/stealth/window/GlPrograms.h"
#include "apps/stealth/window/GlTextureCache.h"

namespace engine {
class BlurPostProcess;
class ImageEffect;
class ScreenOverlay;
class Tonemapping;
}  // namespace engine

namespace stealth {

// A rectangle of a framebuffer in pixels, origin bottom-left.
struct GlViewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Full-screen passes: the image effects of a camera in a simple form, and
// pictures copied into viewports. A camera with effects draws into the
// capture surface (BeginCapture), then Finish runs its effects in order
// over ping-pong surfaces and copies the result into the camera's target:
//   BlurPostProcess  a two-pass blur, radius growing with Intensity
//   ScreenOverlay    its texture laid over by blend mode and intensity
//   Tonemapping      look-up grading when enabled with a texture
//   any other effect with a material: the material's texture and colour
//                    blended over the picture; without one it is skipped
// (Antialiasing, Bloom and Sharpen leave the picture as it is.)
class GlImageEffects {
public:
    GlImageEffects(GlPrograms& programs, GlTextureCache& textures);

    // Binds a surface of `width` x `height` with a depth buffer for the
    // camera to draw into.
    void BeginCapture(int width, int height);
    // Applies `effects` to the captured picture and copies it into
    // framebuffer `target` at `viewport`.
    void Finish(std::span<engine::ImageEffect* const> effects, GLuint target,
                const GlViewport& viewport);
    // Draws texture `source` over the bound framebuffer's viewport, tinted
    // (blending is the caller's).
    void Copy(GLuint source, const engine::Color& tint);
    // The same, limited to a disc of `radius` (in units of the picture's
    // height) around `center` (0..1 on both axes), fading at its rim; a
    // radius of 0 or less copies everything.
    void CopyDisc(GLuint source, const engine::Color& tint, const engine::Vector2& center,
                  float radius, float aspect);

private:
    struct Surface {
        GlFramebuffer framebuffer;
        GlTexture color;
        GlRenderbuffer depth;
        int width = 0;
        int height = 0;
        void Ensure(int w, int h, bool withDepth);
    };

    // Runs one effect from `source` into `target`; false when it left the
    // picture as it was (nothing drawn).
    bool Apply(engine::ImageEffect& effect, Surface& source, Surface& target);
    // One function per kind of effect, with Apply's contract.
    bool ApplyBlur(const engine::BlurPostProcess& blur, Surface& source, Surface& target);
    bool ApplyOverlay(const engine::ScreenOverlay& overlay, const Surface& source,
                      const Surface& target);
    bool ApplyTonemapping(const engine::Tonemapping& tonemapping, const Surface& source,
                          const Surface& target);
    // Any other effect: its material over the picture; none, nothing drawn.
    bool ApplyMaterial(const engine::ImageEffect& effect, const Surface& source,
                       const Surface& target);
    // Binds `target` for drawing with `source`'s picture on texture unit 0.
    void BindTarget(const Surface& source, const Surface& target) const;
    void Blur(float intensity, Surface& source, Surface& target);
    void DrawTriangle() const;

    GlPrograms& programs_;
    GlTextureCache& textures_;
    GlVertexArray empty_;
    Surface capture_;
    Surface ping_;
    Surface pong_;
    Surface scratch_;  // the blur's first pass
};

}  // namespace stealth
