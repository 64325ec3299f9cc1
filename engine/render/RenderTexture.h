#pragma once

#include <memory>

#include "engine/render/Texture.h"

namespace engine {

// An image a camera draws into, with an optional depth buffer. Either an
// authored asset (a ".rendertexture" resource) or a temporary texture from
// the shared pool:
//
//   auto rt = RenderTexture::GetTemporary(w, h, 16);
//   camera.SetTargetTexture(rt);
//   ...
//   RenderTexture::ReleaseTemporary(rt);  // back to the pool for reuse
//
// Held by std::shared_ptr: a released texture that someone still holds stays
// valid memory, but the pool may hand it out again, so callers drop their
// pointers when they release.
//
// Resource format (".rendertexture", JSON):
//   {"width": 256, "height": 256, "depth": 16, "filter": "Bilinear",
//    "wrap": "Clamp"}
// depth is 0, 16, 24 or 32 (default 0); filter Point|Bilinear|Trilinear
// (default Bilinear); wrap Repeat|Clamp|Mirror (default Clamp).
class RenderTexture final : public Texture {
public:
    // Sizes below 1 become 1; a depth other than 0, 16, 24 or 32 is rounded
    // up to the next of those (at most 32).
    RenderTexture(int width, int height, int depthBits = 0);

    // Bits of the depth buffer: 0 (none), 16, 24 or 32.
    [[nodiscard]] int Depth() const { return depth_; }
    // True for textures of the temporary pool.
    [[nodiscard]] bool IsTemporary() const { return temporary_; }

    // A texture of exactly this size, depth and filter: a released one of
    // the pool when there is one, else a new one. Its name is reset to "".
    [[nodiscard]] static std::shared_ptr<RenderTexture> GetTemporary(
        int width, int height, int depthBits = 0, FilterMode filter = FilterMode::Bilinear);
    // Gives a temporary texture back to the pool. Null is ignored; a texture
    // that is not temporary, or is already released, is a warning naming it
    // and changes nothing.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

private:
    friend class RenderTexturePool;

    int depth_ = 0;
    bool temporary_ = false;
};

}  // namespace engine
