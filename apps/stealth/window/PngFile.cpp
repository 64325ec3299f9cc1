#include "apps/stealth/window/PngFile.h"

#include <png.h>

#include <cstring>
#include <system_error>

#include "engine/core/Debug.h"

namespace stealth {

namespace {

// Frees libpng's reading state however the read ends.
struct ImageGuard {
    png_image& image;
    ~ImageGuard() { png_image_free(&image); }
};

}  // namespace

std::optional<RgbaImage> PngFile::Read(const std::filesystem::path& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    const ImageGuard guard{image};
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        engine::Debug::LogErrorFormat("PNG '{0}' cannot be read: {1}", file.string(),
                                      image.message);
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide) {
        engine::Debug::LogErrorFormat("PNG '{0}' is {1} x {2} pixels; at most {3} a side is read",
                                      file.string(), image.width, image.height, kMaxSide);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // A negative stride stores the file's top row last: bottom row first.
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (png_image_finish_read(&image, nullptr, out.pixels.data(), stride, nullptr) == 0) {
        engine::Debug::LogErrorFormat("PNG '{0}' is damaged: {1}", file.string(), image.message);
        return std::nullopt;
    }
    return out;
}

bool PngFile::Write(const std::filesystem::path& file, const RgbaImage& source) {
    const std::size_t expected =
        static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height) * 4u;
    if (source.width <= 0 || source.height <= 0 || source.pixels.size() != expected) {
        engine::Debug::LogErrorFormat(
            "PNG '{0}' not written: the picture is {1} x {2} with {3} "
            "bytes",
            file.string(), source.width, source.height, source.pixels.size());
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(source.width);
    image.height = static_cast<png_uint_32>(source.height);
    image.format = PNG_FORMAT_RGBA;
    const ImageGuard guard{image};
    std::filesystem::path temporary = file;
    temporary += ".part";
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (png_image_write_to_file(&image, temporary.c_str(), 0, source.pixels.data(), stride,
                                nullptr) == 0) {
        engine::Debug::LogErrorFormat("PNG '{0}' not written: {1}", file.string(), image.message);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        engine::Debug::LogErrorFormat("PNG '{0}' not written: {1}", file.string(), error.message());
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace stealth
