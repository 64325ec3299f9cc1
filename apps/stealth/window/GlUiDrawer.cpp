/*
 * Draws the batched interface in one pass over framebuffer 0. Draw lets the batcher lay out the
 * frame, sends the atlas if it changed, uploads all vertices and indices once, and then draws one
 * index range per batch with its own texture and scissor. The order matters: the atlas may be
 * reset only before the batches are built, and uploaded only after.
 */
#include "apps/stealth/window/GlUiDrawer.h"

#include <cmath>

namespace stealth {

GlUiDrawer::GlUiDrawer(GlPrograms& programs, GlTextureCache& textures, GlGeometry& stream)
    : programs_(programs), textures_(textures), stream_(stream), atlasTexture_(MakeTexture()) {
    glBindTexture(GL_TEXTURE_2D, atlasTexture_.Id());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A new atlas starts out dirty, so this first call always allocates the texture's storage.
    UploadAtlas();
}

void GlUiDrawer::UploadAtlas() {
    if (!atlas_.TakeDirty()) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, atlasTexture_.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas_.Pixels().data());
}

void GlUiDrawer::Draw(int width, int height) {
    // A full atlas starts afresh each frame until the glyphs in use fit.
    if (atlas_.Full()) {
        atlas_.Reset();
    }
    batcher_.Build();
    // Returning here leaves the atlas's dirty flag set, so a pending change is uploaded by a later
    // frame that has batches.
    if (batcher_.Batches().empty()) {
        return;
    }
    UploadAtlas();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GlProgram& p = *programs_.ui;
    p.Use();
    p.Set("uScreen", static_cast<float>(width), static_cast<float>(height));
    p.Set("uMainTex", 0);
    glActiveTexture(GL_TEXTURE0);
    stream_.Upload(batcher_.Vertices(), batcher_.Indices());
    for (const UiBatch& batch : batcher_.Batches()) {
        GLuint texture = textures_.White();
        if (batch.source == UiSource::Texture) {
            texture = textures_.Sample(batch.texture);
        } else if (batch.source == UiSource::Glyphs) {
            texture = atlasTexture_.Id();
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        p.Set("uCoverage", batch.source == UiSource::Glyphs ? 1 : 0);
        if (batch.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // Rounds outwards to keep partly covered edge pixels: a clip from 10.4 to 50.2 starts
            // at 10 and is 51 - 10 = 41 wide.
            const auto x = static_cast<GLint>(std::floor(batch.clip.x));
            const auto y = static_cast<GLint>(std::floor(batch.clip.y));
            glScissor(x, y, static_cast<GLsizei>(std::ceil(batch.clip.XMax())) - x,
                      static_cast<GLsizei>(std::ceil(batch.clip.YMax())) - y);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        stream_.DrawRange(batch.firstIndex, batch.count);
    }
    // The scissor also limits glClear, so leaving it on would confine later clears to the last
    // clip.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace stealth
