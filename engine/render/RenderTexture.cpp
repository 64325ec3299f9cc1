/*
 * Implements render textures and the pool that recycles temporary ones. The pool is one static
 * list of entries, each in use or free: Get marks an entry in use or adds one, Release frees it,
 * and Tick, run once per rendered frame, drops entries left free too long. The list has no lock,
 * so calls must come from one thread.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/render/RenderTexturePool.h"

namespace engine {

namespace {

// Rounds up to a supported depth: 1 gives 16, 17 gives 24, and anything above 24 gives 32. Zero
// and negative values mean no depth buffer.
int ValidDepth(int bits) {
    if (bits <= 0) {
        return 0;
    }
    if (bits <= 16) {
        return 16;
    }
    return bits <= 24 ? 24 : 32;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(width, height), depth_(ValidDepth(depthBits)) {
    SetWrapMode(TextureWrapMode::Clamp);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           FilterMode filter) {
    return RenderTexturePool::Get(width, height, depthBits, filter);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    RenderTexturePool::Release(texture);
}

// A function-local static is built on first use, so the pool works even when called during static
// initialisation.
std::vector<RenderTexturePool::Entry>& RenderTexturePool::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

std::shared_ptr<RenderTexture> RenderTexturePool::Get(int width, int height, int depthBits,
                                                      FilterMode filter) {
    if (width < 1 || height < 1) {
        Debug::LogWarningFormat("Temporary render texture of {0} x {1} asked for; 1 x 1 is used",
                                width, height);
    }
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    // Size and depth are normalised before the search because entries hold normalised values. A
    // request for 20 bits can then reuse a free 24-bit texture.
    const int depth = ValidDepth(depthBits);
    for (Entry& e : Entries()) {
        const RenderTexture& t = *e.texture;
        if (!e.inUse && t.Width() == w && t.Height() == h && t.Depth() == depth &&
            t.GetFilterMode() == filter) {
            e.inUse = true;
            e.idleFrames = 0;
            e.texture->SetName("");
            return e.texture;
        }
    }
    auto texture = std::make_shared<RenderTexture>(w, h, depth);
    texture->SetFilterMode(filter);
    texture->temporary_ = true;
    // The pool keeps its own reference, so a texture whose user drops it without releasing it
    // stays alive and counts as in use.
    Entries().push_back(Entry{texture, true, 0});
    return texture;
}

void RenderTexturePool::Release(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) {
        return;
    }
    for (Entry& e : Entries()) {
        // Compares pointers, not sizes, so only the very texture handed out by Get matches.
        if (e.texture == texture) {
            if (!e.inUse) {
                Debug::LogWarningFormat("Render texture '{0}' was released twice", texture->Name());
                return;
            }
            e.inUse = false;
            // Idle time counts from the release, so the texture gets its full waiting period
            // again.
            e.idleFrames = 0;
            return;
        }
    }
    Debug::LogWarningFormat(
        "Render texture '{0}' is not a temporary texture of the pool; it is not released",
        texture->Name());
}

void RenderTexturePool::Tick() {
    auto& entries = Entries();
    for (Entry& e : entries) {
        if (!e.inUse) {
            ++e.idleFrames;
        }
    }
    // Removes only the pool's reference; a texture still held elsewhere stays valid. The
    // comparison is strict, so an entry survives exactly kMaxIdleFrames ticks and goes on the
    // next.
    std::erase_if(entries,
                  [](const Entry& e) { return !e.inUse && e.idleFrames > kMaxIdleFrames; });
}

std::size_t RenderTexturePool::InUseCount() {
    return static_cast<std::size_t>(
        std::count_if(Entries().begin(), Entries().end(), [](const Entry& e) { return e.inUse; }));
}

std::size_t RenderTexturePool::FreeCount() {
    return Entries().size() - InUseCount();
}

// Also forgets textures in use. Releasing one of those afterwards finds no entry and logs the
// warning about a texture not of the pool.
void RenderTexturePool::Clear() {
    Entries().clear();
}

}  // namespace engine
