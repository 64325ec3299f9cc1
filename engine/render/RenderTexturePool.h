#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/render/RenderTexture.h"

namespace engine {

// The shared pool behind RenderTexture::GetTemporary. A texture is either in
// use (handed out, not yet released) or free (released, waiting for a request
// of the same width, height, depth and filter). Free textures that nobody
// asks for are dropped after kMaxIdleFrames calls of Tick(), which the render
// service makes once per frame, so a change of screen size does not leave the
// old sizes behind for ever. Main thread only.
class RenderTexturePool {
public:
    static constexpr int kMaxIdleFrames = 30;

    [[nodiscard]] static std::shared_ptr<RenderTexture> Get(int width, int height, int depthBits,
                                                            FilterMode filter);
    static void Release(const std::shared_ptr<RenderTexture>& texture);
    // One frame passes: free textures idle for more than kMaxIdleFrames go.
    static void Tick();

    [[nodiscard]] static std::size_t InUseCount();
    [[nodiscard]] static std::size_t FreeCount();
    // Forgets every texture, in use or free (for tests).
    static void Clear();

private:
    struct Entry {
        std::shared_ptr<RenderTexture> texture;
        bool inUse = false;
        int idleFrames = 0;
    };
    static std::vector<Entry>& Entries();
};

}  // namespace engine
