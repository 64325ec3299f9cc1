#pragma once

#include "apps/stealth/window/GlHandles.h"
#include "apps/stealth/window/GlPrograms.h"
#include "apps/stealth/window/GlTextureCache.h"
#include "apps/stealth/window/GlVertex.h"
#include "apps/stealth/window/GlyphAtlas.h"
#include "apps/stealth/window/UiBatcher.h"

namespace stealth {

// Draws the interface tree over the finished 3D picture of the screen:
// the batches of UiBatcher with alpha blending, text through the glyph
// atlas, each batch clipped to its scroll view by the scissor. Lives inside
// the GlRenderer, whose programs, textures and stream buffer it uses.
class GlUiDrawer {
public:
    GlUiDrawer(GlPrograms& programs, GlTextureCache& textures, GlGeometry& stream);

    // Draws into the screen of `width` x `height` pixels.
    void Draw(int width, int height);

private:
    void UploadAtlas();

    GlPrograms& programs_;
    GlTextureCache& textures_;
    GlGeometry& stream_;
    GlyphAtlas atlas_;
    UiBatcher batcher_{atlas_};
    GlTexture atlasTexture_;
};

}  // namespace stealth
