/*
 * Runs a camera's image effects as a chain of full-screen draws. The camera draws into the capture
 * surface after BeginCapture; Finish then hands each effect the latest picture and a spare
 * surface, and moves on to the spare only if the effect reports that it drew. The passes share GL
 * state: blending is off between them and texture unit 0 is the active one, so a pass that changes
 * either must put it back.
 */
#include "apps/stealth/window/GlImageEffects.h"

#include <cmath>

#include "apps/stealth/window/MaterialLook.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace stealth {

// Needs a current context, since it makes a GL name, and both references must outlive this object.
// The vertex array stays without attributes: a core context refuses to draw with none bound.
GlImageEffects::GlImageEffects(GlPrograms& programs, GlTextureCache& textures)
    : programs_(programs), textures_(textures), empty_(MakeVertexArray()) {}

// Rebuilds the surface only when its size changes or a depth buffer is newly wanted; an existing
// depth buffer is kept when none is asked for. A rebuild leaves its own framebuffer and texture
// bound while an early return binds nothing, so callers bind what they need afterwards.
void GlImageEffects::Surface::Ensure(int w, int h, bool withDepth) {
    if (framebuffer && width == w && height == h && (!withDepth || depth)) {
        return;
    }
    framebuffer = MakeFramebuffer();
    color = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, color.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and with only level 0 present the texture
    // would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Samples past the border repeat the edge pixels; with wrapping, a blur would pull in colour
    // from the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.Id(), 0);
    // The old depth buffer may have another size than the new colour texture, so it goes even when
    // a new one follows.
    depth.Reset();
    if (withDepth) {
        depth = MakeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, depth.Id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.Id());
    }
    width = w;
    height = h;
}

// Clears nothing: the surface may still hold an earlier picture until the caller clears it.
void GlImageEffects::BeginCapture(int width, int height) {
    capture_.Ensure(width, height, true);
    glBindFramebuffer(GL_FRAMEBUFFER, capture_.framebuffer.Id());
    glViewport(0, 0, width, height);
}

// No buffer feeds this draw, so the vertex shader has just the vertex number from which to place
// the three corners.
void GlImageEffects::DrawTriangle() const {
    glBindVertexArray(empty_.Id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlImageEffects::Copy(GLuint source, const engine::Color& tint) {
    // A radius of 0 switches the disc off, so the centre and aspect given here have no effect.
    CopyDisc(source, tint, engine::Vector2(0.5f, 0.5f), 0.0f, 1.0f);
}

void GlImageEffects::CopyDisc(GLuint source, const engine::Color& tint,
                              const engine::Vector2& center, float radius, float aspect) {
    GlProgram& copy = *programs_.copy;
    copy.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    // A program keeps its uniforms between uses, so all are set each time; a radius left from a
    // disc copy would otherwise cut the next full copy.
    copy.Set("uSource", 0);
    copy.Set("uTint", tint);
    copy.Set("uCenter", center.x, center.y);
    copy.Set("uRadius", radius);
    copy.Set("uAspect", aspect);
    DrawTriangle();
}

void GlImageEffects::Blur(float intensity, Surface& source, Surface& target) {
    // Intensity 0.5 (the strongest the game uses) spreads each pixel over
    // about 2% of the picture's height either way.
    const float radius = intensity * static_cast<float>(source.height) * 0.04f;
    // In pixels, and at least 1 so that neighbouring samples do not fall within the same pixel. At
    // height 1000, intensity 0.5 gives radius 20 and spacing 5; intensity 0.05 gives radius 2 and
    // spacing is raised from 0.5 to 1.
    const float spacing = std::fmax(radius / 4.0f, 1.0f);
    scratch_.Ensure(source.width, source.height, false);
    GlProgram& blur = *programs_.blur;
    blur.Use();
    blur.Set("uSource", 0);
    glActiveTexture(GL_TEXTURE0);
    const auto pass = [&](const Surface& from, const Surface& to, float dx, float dy) {
        glBindFramebuffer(GL_FRAMEBUFFER, to.framebuffer.Id());
        glViewport(0, 0, to.width, to.height);
        glBindTexture(GL_TEXTURE_2D, from.color.Id());
        blur.Set("uStep", dx, dy);
        DrawTriangle();
    };
    // Across into the scratch surface, then down into the target, as a pass cannot read the
    // surface it writes. Dividing by width or height turns pixels into texture coordinates.
    pass(source, scratch_, spacing / static_cast<float>(source.width), 0.0f);
    pass(scratch_, target, 0.0f, spacing / static_cast<float>(source.height));
}

void GlImageEffects::BindTarget(const Surface& source, const Surface& target) const {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.Id());
    glViewport(0, 0, target.width, target.height);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.color.Id());
}

bool GlImageEffects::ApplyBlur(const engine::BlurPostProcess& blur, Surface& source,
                               Surface& target) {
    if (blur.Intensity() <= 0.0f) {
        return false;
    }
    Blur(blur.Intensity(), source, target);
    return true;
}

bool GlImageEffects::ApplyOverlay(const engine::ScreenOverlay& overlay, const Surface& source,
                                  const Surface& target) {
    if (overlay.Intensity() <= 0.0f) {
        return false;
    }
    // Fetched before BindTarget, so that any texture binding done by the fetch cannot displace the
    // source picture on unit 0.
    const GLuint texture = textures_.Sample(overlay.OverlayTexture());
    BindTarget(source, target);
    GlProgram& program = *programs_.overlay;
    program.Use();
    program.Set("uSource", 0);
    program.Set("uOverlay", 1);
    // The enum's number goes to the shader as it is, so the two must agree on the numbering.
    program.Set("uMode", static_cast<int>(overlay.BlendMode()));
    program.Set("uIntensity", overlay.Intensity());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture);
    DrawTriangle();
    glActiveTexture(GL_TEXTURE0);
    return true;
}

bool GlImageEffects::ApplyTonemapping(const engine::Tonemapping& tonemapping, const Surface& source,
                                      const Surface& target) {
    const engine::ColorLookupSettings lut = tonemapping.ColorLookup();
    // A strip of n slices of n x n texels is n * n wide and n high.
    if (!lut.enabled || !lut.texture || lut.texture->Height() < 2 ||
        lut.texture->Width() != lut.texture->Height() * lut.texture->Height()) {
        // A 256 x 16 strip passes, while 256 x 32 ends here because 32 slices need a width of
        // 1024. The minimum height also rejects a 1 x 1 texture, which would satisfy the width
        // test.
        return false;
    }
    const GLuint texture = textures_.Sample(lut.texture);
    BindTarget(source, target);
    GlProgram& program = *programs_.grade;
    program.Use();
    program.Set("uSource", 0);
    program.Set("uLut", 1);
    program.Set("uSlices", static_cast<float>(lut.texture->Height()));
    program.Set("uContribution", lut.contribution);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture);
    DrawTriangle();
    glActiveTexture(GL_TEXTURE0);
    return true;
}

bool GlImageEffects::ApplyMaterial(const engine::ImageEffect& effect, const Surface& source,
                                   const Surface& target) {
    if (!effect.EffectMaterial()) {
        return false;
    }
    const MaterialLook look = MaterialLook::Of(effect.EffectMaterial().get());
    BindTarget(source, target);
    // The target may hold an older picture, so the source replaces it first, with blending still
    // off, and the material is then blended over that.
    Copy(source.color.Id(), engine::Color::White());
    glEnable(GL_BLEND);
    // For a material value of 1 with alpha 0.25 over 0.8, additive gives 1.05, stored as 1, and
    // the other kinds give 0.25 + 0.6 = 0.85.
    glBlendFunc(GL_SRC_ALPHA, look.blend == BlendKind::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    Copy(textures_.Sample(look.texture), look.color);
    glDisable(GL_BLEND);
    return true;
}

bool GlImageEffects::Apply(engine::ImageEffect& effect, Surface& source, Surface& target) {
    if (const auto* blur = dynamic_cast<const engine::BlurPostProcess*>(&effect)) {
        return ApplyBlur(*blur, source, target);
    }
    if (const auto* overlay = dynamic_cast<const engine::ScreenOverlay*>(&effect)) {
        return ApplyOverlay(*overlay, source, target);
    }
    if (const auto* tonemapping = dynamic_cast<const engine::Tonemapping*>(&effect)) {
        return ApplyTonemapping(*tonemapping, source, target);
    }
    // These are caught before the fallback, which would otherwise draw their material if they had
    // one.
    if (dynamic_cast<const engine::Antialiasing*>(&effect) ||
        dynamic_cast<const engine::Bloom*>(&effect) ||
        dynamic_cast<const engine::Sharpen*>(&effect)) {
        return false;
    }
    return ApplyMaterial(effect, source, target);
}

void GlImageEffects::Finish(std::span<engine::ImageEffect* const> effects, GLuint target,
                            const GlViewport& viewport) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Depth writes are turned back on because a later depth clear would do nothing while they are
    // masked.
    glDepthMask(GL_TRUE);
    Surface* source = &capture_;
    for (engine::ImageEffect* effect : effects) {
        // The spare is whichever surface is not being read. With a blur, a skipped effect and an
        // overlay, the picture goes from capture to ping, stays there, then goes to pong. The
        // capture is never written here.
        Surface& into = source == &ping_ ? pong_ : ping_;
        into.Ensure(capture_.width, capture_.height, false);
        if (Apply(*effect, *source, into)) {
            source = &into;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    Copy(source->color.Id(), engine::Color::White());
}

}  // namespace stealth
