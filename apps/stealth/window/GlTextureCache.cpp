/*
 * Turns engine textures into GL textures that can be sampled or drawn into. Sample finds the
 * texture's entry, then either makes a render target once or hands an image to Upload, which
 * returns early unless there is something new to send; ApplySampling then brings filter and wrap
 * up to date. Framebuffer uses the same entries, so a target drawn into and later sampled is one
 * GL texture. Each entry remembers what GL was last given, which keeps repeated calls cheap.
 * Earlier texture and framebuffer bindings are not restored.
 */
#include "apps/stealth/window/GlTextureCache.h"

#include <array>
#include <cstdint>
#include <vector>

#include "apps/stealth/window/PngFile.h"
#include "engine/core/Debug.h"

namespace stealth {

namespace {

void UploadRgba(int width, int height, const void* pixels) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

GLint WrapOf(engine::TextureWrapMode wrap) {
    switch (wrap) {
        case engine::TextureWrapMode::Clamp:
            return GL_CLAMP_TO_EDGE;
        case engine::TextureWrapMode::Mirror:
            return GL_MIRRORED_REPEAT;
        case engine::TextureWrapMode::Repeat:
            break;
    }
    return GL_REPEAT;
}

}  // namespace

GlTextureCache::GlTextureCache() : white_(MakeTexture()) {
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_.Id());
    UploadRgba(1, 1, white.data());
    // GL's default minifying filter expects mipmaps, and a texture without them would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLuint GlTextureCache::Sample(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture) {
        return white_.Id();
    }
    Entry& entry = entries_.For(texture).first;
    // A render texture sampled before anything was drawn into it is made here and reads as
    // transparent black.
    if (const auto* target = dynamic_cast<const engine::RenderTexture*>(texture.get())) {
        if (!entry.texture) {
            MakeTarget(entry, *target);
        }
    } else if (const auto* image = dynamic_cast<const engine::Texture2D*>(texture.get())) {
        Upload(entry, *image);
    }
    if (entry.failed || !entry.texture) {
        return white_.Id();
    }
    // Sampling parameters go to the bound texture, so the bind must come before ApplySampling.
    glBindTexture(GL_TEXTURE_2D, entry.texture.Id());
    ApplySampling(entry, *texture);
    return entry.texture.Id();
}

void GlTextureCache::Upload(Entry& entry, const engine::Texture2D& image) {
    const auto& pixels = image.Pixels();
    const bool fresh = !entry.texture;
    // A change is judged by the address and count of the pixel array. Pixels that have become
    // empty do not count as one, so the last upload stays in place.
    const bool changed =
        !pixels.empty() && (entry.pixelData != pixels.data() || entry.pixelCount != pixels.size());
    if (entry.failed || (!fresh && !changed)) {
        return;
    }
    if (fresh) {
        entry.texture = MakeTexture();
    }
    glBindTexture(GL_TEXTURE_2D, entry.texture.Id());
    // New contents make old mipmaps stale. Resetting the filter to -1 stops ApplySampling from
    // returning early, so a trilinear texture gets its mipmaps built again.
    entry.mipmapped = false;
    entry.filter = -1;
    if (!pixels.empty()) {
        UploadRgba(image.Width(), image.Height(), pixels.data());
        entry.pixelData = pixels.data();
        entry.pixelCount = pixels.size();
        return;
    }
    // Only a fresh entry gets this far without pixels, so the file is decoded once. pixelData
    // stays null then, and pixels that appear later replace the decoded picture.
    std::optional<RgbaImage> decoded;
    if (!image.SourceFile().empty()) {
        decoded = PngFile::Read(image.SourceFile());
    }
    if (!decoded) {
        engine::Debug::LogErrorFormat(
            "Texture '{0}' has no pixels to show; it draws as white",
            image.Name().empty() ? image.SourceFile().string() : image.Name());
        // Marks the entry for good: later calls return before decoding, which keeps the error to
        // one line in the log.
        entry.failed = true;
        return;
    }
    UploadRgba(decoded->width, decoded->height, decoded->pixels.data());
}

void GlTextureCache::MakeTarget(Entry& entry, const engine::RenderTexture& target) {
    entry.texture = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, entry.texture.Id());
    UploadRgba(target.Width(), target.Height(), nullptr);
    entry.framebuffer = MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, entry.framebuffer.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry.texture.Id(),
                           0);
    // Any positive depth gives the same 24-bit buffer; zero gives none.
    if (target.Depth() > 0) {
        entry.depth = MakeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, entry.depth.Id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, target.Width(),
                              target.Height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  entry.depth.Id());
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Debug::LogErrorFormat("Render texture '{0}' ({1} x {2}) cannot be drawn into",
                                      target.Name(), target.Width(), target.Height());
        entry.failed = true;
    } else {
        // Storage allocated from a null pointer has undefined contents until it is cleared.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLuint GlTextureCache::Framebuffer(const std::shared_ptr<engine::RenderTexture>& target) {
    // Framebuffer 0 is the window's own, so a null target means the screen.
    if (!target) {
        return 0;
    }
    Entry& entry = entries_.For(target).first;
    if (!entry.texture) {
        MakeTarget(entry, *target);
    }
    return entry.failed ? 0 : entry.framebuffer.Id();
}

void GlTextureCache::ApplySampling(Entry& entry, const engine::Texture& texture) {
    const int filter = static_cast<int>(texture.GetFilterMode());
    const int wrap = static_cast<int>(texture.WrapMode());
    if (filter == entry.filter && wrap == entry.wrap) {
        return;
    }
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    if (texture.GetFilterMode() == engine::FilterMode::Point) {
        minFilter = GL_NEAREST;
        magFilter = GL_NEAREST;
    } else if (texture.GetFilterMode() == engine::FilterMode::Trilinear && !entry.framebuffer) {
        if (!entry.mipmapped) {
            glGenerateMipmap(GL_TEXTURE_2D);
            entry.mipmapped = true;
        }
        minFilter = GL_LINEAR_MIPMAP_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(texture.WrapMode()));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(texture.WrapMode()));
    entry.filter = filter;
    entry.wrap = wrap;
}

void GlTextureCache::Sweep() {
    entries_.Sweep();
}

}  // namespace stealth
