#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace stealth {

// An 8-bit RGBA picture, rows from the bottom row up (the order OpenGL and
// the engine's textures use), width * height * 4 bytes.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// PNG files through libpng's simplified interface (any PNG colour type in,
// RGBA out).
class PngFile {
public:
    // Largest side accepted when reading, in pixels: a bound for the host's
    // memory against a broken or hostile file.
    static constexpr int kMaxSide = 16384;

    // Reads and converts to RGBA. A missing, unreadable or malformed file, or
    // one larger than kMaxSide, is an error naming the file and gives nothing.
    [[nodiscard]] static std::optional<RgbaImage> Read(const std::filesystem::path& file);
    // Writes `image` (bottom row first) as an RGBA PNG; false after an error
    // naming the file. The file is written whole or not at all
    // (engine::WriteFileAtomically).
    [[nodiscard]] static bool Write(const std::filesystem::path& file, const RgbaImage& image);
};

}  // namespace stealth
