#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/math/Color.h"

namespace engine {

// How a texture is sampled between texels.
enum class FilterMode : std::uint8_t { Point = 0, Bilinear = 1, Trilinear = 2 };
// What a texture shows outside [0, 1].
enum class TextureWrapMode : std::uint8_t { Repeat = 0, Clamp = 1, Mirror = 2 };

// Base of every image a material, a sprite or a camera can use: a size in
// texels and its sampling settings. No pixels live on a GPU here; a drawing
// host uploads what it needs.
class Texture : public Asset {
public:
    // Size in texels, each at least 1.
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] FilterMode GetFilterMode() const { return filter_; }
    void SetFilterMode(FilterMode filter) { filter_ = filter; }
    [[nodiscard]] TextureWrapMode WrapMode() const { return wrap_; }
    void SetWrapMode(TextureWrapMode wrap) { wrap_ = wrap; }

protected:
    // Sizes below 1 become 1.
    Texture(int width, int height);
    void Resize(int width, int height);

private:
    int width_ = 1;
    int height_ = 1;
    FilterMode filter_ = FilterMode::Bilinear;
    TextureWrapMode wrap_ = TextureWrapMode::Repeat;
};

// A 2D image: made in code with its pixels, or loaded from a PNG resource,
// whose pixels the drawing host decodes from SourceFile() (only the size is
// read here).
class Texture2D final : public Texture {
public:
    Texture2D(int width, int height) : Texture(width, height) {}

    // Row by row from the bottom row, Width() * Height() entries; empty when
    // the image lives in SourceFile().
    [[nodiscard]] const std::vector<Color32>& Pixels() const { return pixels_; }
    // Needs exactly Width() * Height() pixels; another count is an error
    // naming the texture and changes nothing.
    void SetPixels(std::vector<Color32> pixels);
    // The image file the pixels come from; empty for textures made in code.
    [[nodiscard]] const std::filesystem::path& SourceFile() const { return sourceFile_; }

    // One opaque black texel, shared (the default of global textures that
    // are switched off).
    [[nodiscard]] static std::shared_ptr<Texture2D> BlackTexture();
    // One opaque white texel, shared.
    [[nodiscard]] static std::shared_ptr<Texture2D> WhiteTexture();

    // A texture for a PNG file: the size is taken from the file's header.
    // A file that cannot be read or is not a PNG is a warning naming the
    // resource and gives null.
    [[nodiscard]] static std::shared_ptr<Texture2D> FromPngFile(const std::filesystem::path& file,
                                                                std::string_view resourcePath);

private:
    std::vector<Color32> pixels_;
    std::filesystem::path sourceFile_;
};

}  // namespace engine
