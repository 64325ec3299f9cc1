#pragma once

#include <cstddef>
#include <memory>

#include "apps/stealth/window/GlHandles.h"
#include "apps/stealth/window/WeakEntries.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace stealth {

// The GL side of the render model's textures: images uploaded on first use
// (a Texture2D's own pixels, else its PNG file decoded here), and render
// textures as framebuffers with a colour texture and, when they ask for one,
// a depth buffer. Entries follow their texture's lifetime (weakly held) and
// go in Sweep(). A texture that cannot be shown (its PNG is missing or
// broken) is an error naming it once and draws as white. Needs a current
// context.
class GlTextureCache {
public:
    GlTextureCache();

    // The GL texture to sample for `texture`; the white texel for null or
    // an unusable texture. Filter and wrap modes follow the texture's.
    [[nodiscard]] GLuint Sample(const std::shared_ptr<engine::Texture>& texture);
    [[nodiscard]] GLuint White() const { return white_.Id(); }
    // The framebuffer that draws into `target` (made on first use, cleared
    // to transparent black then).
    [[nodiscard]] GLuint Framebuffer(const std::shared_ptr<engine::RenderTexture>& target);
    // Forgets entries whose texture is gone.
    void Sweep();

private:
    struct Entry {
        GlTexture texture;
        GlFramebuffer framebuffer;
        GlRenderbuffer depth;
        const void* pixelData = nullptr;  // the Texture2D pixels last uploaded
        std::size_t pixelCount = 0;
        int filter = -1;
        int wrap = -1;
        bool mipmapped = false;
        bool failed = false;
    };

    void Upload(Entry& entry, const engine::Texture2D& texture);
    void MakeTarget(Entry& entry, const engine::RenderTexture& target);
    static void ApplySampling(Entry& entry, const engine::Texture& texture);

    WeakEntries<engine::Texture, Entry> entries_;
    GlTexture white_;
};

}  // namespace stealth
