/*
 * Holds the CPU side of textures: a clamped size, an optional pixel list and, for images on disk,
 * the file they come from. Textures made in code get their pixels through SetPixels, which checks
 * the count against the size. FromPngFile reads just enough of a file to learn its size and stores
 * the path, leaving the pixel list empty. The black and white textures are built once and shared
 * by their callers.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "engine/core/Debug.h"

namespace engine {

Texture::Texture(int width, int height) {
    Resize(width, height);
}

// A request for -5 x 64 gives 1 x 64, so neither side is ever zero.
void Texture::Resize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
}

void Texture2D::SetPixels(std::vector<Color32> pixels) {
    // Widened before multiplying: 65536 x 65536, the largest size FromPngFile accepts, would
    // overflow an int.
    const auto expected = static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height());
    if (pixels.size() != expected) {
        Debug::LogErrorFormat("Texture '{0}': {1} pixels given for a {2} x {3} texture", Name(),
                              pixels.size(), Width(), Height());
        return;
    }
    pixels_ = std::move(pixels);
}

namespace {

std::shared_ptr<Texture2D> OnePixel(const char* name, Color32 colour) {
    auto texture = std::make_shared<Texture2D>(1, 1);
    texture->SetName(name);
    texture->SetPixels({colour});
    return texture;
}

// Each byte is widened first, because a byte of 0x80 or more shifted by 24 would not fit the int
// it promotes to. The bytes 00 00 01 00 give 256.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

}  // namespace

std::shared_ptr<Texture2D> Texture2D::BlackTexture() {
    static const std::shared_ptr<Texture2D> black = OnePixel("Black", Color32(0, 0, 0, 255));
    return black;
}

std::shared_ptr<Texture2D> Texture2D::WhiteTexture() {
    static const std::shared_ptr<Texture2D> white = OnePixel("White", Color32(255, 255, 255, 255));
    return white;
}

std::shared_ptr<Texture2D> Texture2D::FromPngFile(const std::filesystem::path& file,
                                                  std::string_view resourcePath) {
    // Signature (8 bytes), then the IHDR chunk: length, "IHDR", width, height.
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P',  'N',  'G',
                                                             '\r', '\n', 0x1A, '\n'};
    std::array<unsigned char, 24> header{};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    // A file shorter than 24 bytes fails here, before its header is judged.
    if (!in || in.gcount() != static_cast<std::streamsize>(header.size())) {
        Debug::LogWarningFormat("Texture '{0}': {1} could not be read", resourcePath,
                                file.string());
        return nullptr;
    }
    const bool isPng = std::equal(kSignature.begin(), kSignature.end(), header.begin()) &&
                       header[12] == 'I' && header[13] == 'H' && header[14] == 'D' &&
                       header[15] == 'R';
    const std::uint32_t width = BigEndian32(&header[16]);
    const std::uint32_t height = BigEndian32(&header[20]);
    // PNG limits each side to 2^31 - 1; a texture this engine draws is far smaller.
    constexpr std::uint32_t kMaxSide = 1u << 16;
    // The side limit also keeps the casts to int below in range: 65536 passes, 65537 does not.
    if (!isPng || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        Debug::LogWarningFormat("Texture '{0}': {1} is not a PNG image of a usable size",
                                resourcePath, file.string());
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(static_cast<int>(width), static_cast<int>(height));
    texture->sourceFile_ = file;
    return texture;
}

}  // namespace engine
