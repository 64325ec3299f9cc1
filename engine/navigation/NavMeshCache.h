#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/navigation/NavMeshBuildConfig.h"
#include "engine/navigation/NavMeshTileSet.h"

namespace engine {

enum class NavMeshCacheRead {
    Loaded,
    // There is no such file (the first build): nothing is logged.
    Missing,
    // The file was built from other settings or geometry: a warning names it.
    Stale,
    // The file cannot be read or fails a check: a warning names it and what failed.
    Corrupt,
};

// Cache files of built navigation meshes. A file holds the hash of the input it was built from,
// the tile layers, and a checksum of everything before it:
//   u32 magic "NAVC", u32 version 1, u64 input hash, u32 layer count,
//   per layer: i32 tile x, i32 tile z, i32 layer, u32 byte count, the bytes;
//   u64 checksum (FNV-1a). Little-endian.
// Every layer is checked against the grid planned for the current input before it is used.
class NavMeshCache {
public:
    NavMeshCache() = delete;

    // Reads the layers for `plan` (whose grid and input hash are set) into plan.layers. On any
    // result but Loaded, plan.layers is left empty.
    [[nodiscard]] static NavMeshCacheRead Read(const std::filesystem::path& file,
                                               NavMeshTileSet& plan);
    // Writes the file atomically, making its folder when missing. False (and a warning naming
    // the file) on failure; an older file is then left as it was.
    [[nodiscard]] static bool Write(const std::filesystem::path& file, const NavMeshTileSet& tiles);
    // The cache file the settings name, or none when they name none. A name with folders in it
    // (or "." or "..") is refused with a warning naming `owner`.
    [[nodiscard]] static std::optional<std::filesystem::path> PathFor(
        const NavMeshBuildConfig& config, std::string_view owner);

    // Largest file read, in bytes.
    static constexpr std::size_t kMaxFileBytes = std::size_t{512} << 20;
};

}  // namespace engine
