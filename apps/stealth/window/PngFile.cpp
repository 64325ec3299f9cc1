/*
 * Converts between PNG files and RGBA pictures in memory, with libpng doing the coding in both
 * directions. Reading takes the header first, checks the size, and then decodes into a buffer of
 * exactly that size. Writing checks the picture, encodes it in memory and hands the finished bytes
 * to the atomic file writer. Both directions use a negative row stride, so a picture that is
 * written and read back keeps its row order.
 */
#include "apps/stealth/window/PngFile.h"

#include <png.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/serialization/AtomicFile.h"

namespace stealth {

namespace {

// Frees libpng's reading state however the read ends.
struct ImageGuard {
    // Held by reference, so the guard must be declared after the image: locals are destroyed in
    // reverse order, and the image is then still there to be freed.
    png_image& image;
    ~ImageGuard() { png_image_free(&image); }
};

}  // namespace

std::optional<RgbaImage> PngFile::Read(const std::filesystem::path& file) {
    png_image image;
    // libpng expects a zeroed structure with the version set before the first call. The zeroed
    // state also lets the guard run when nothing was allocated.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    const ImageGuard guard{image};
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        engine::Debug::LogErrorFormat("PNG '{0}' cannot be read: {1}", file.string(),
                                      image.message);
        return std::nullopt;
    }
    // Only the header has been read so far, so an oversized picture is turned away before its
    // pixels are allocated. The largest accepted, 16384 x 16384, takes 1 GiB as RGBA.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide) {
        engine::Debug::LogErrorFormat("PNG '{0}' is {1} x {2} pixels; at most {3} a side is read",
                                      file.string(), image.width, image.height, kMaxSide);
        return std::nullopt;
    }
    // Must be set before the size and stride macros, which compute from it. A 3 x 2 picture then
    // needs 24 bytes and has a stride of -12.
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
    // Widened before multiplying, so large sides do not overflow int. A negative side turns into a
    // huge number here, but the sign tests below reject it.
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
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // Encoded in memory, then written whole beside the target and renamed into place.
    std::vector<std::byte> encoded(PNG_IMAGE_PNG_SIZE_MAX(image));
    // Goes in as the buffer's capacity and comes back as the number of bytes encoded.
    png_alloc_size_t size = encoded.size();
    if (png_image_write_to_memory(&image, encoded.data(), &size, 0, source.pixels.data(), stride,
                                  nullptr) == 0) {
        engine::Debug::LogErrorFormat("PNG '{0}' not written: {1}", file.string(), image.message);
        return false;
    }
    // Drops the unused tail of the worst-case buffer, which would otherwise end up in the file.
    encoded.resize(size);
    const engine::SerialStatus written = engine::WriteFileAtomically(file, encoded);
    if (!written.Ok()) {
        engine::Debug::LogErrorFormat("PNG '{0}' not written: {1}", file.string(),
                                      written.Error().what);
        return false;
    }
    return true;
}

}  // namespace stealth
