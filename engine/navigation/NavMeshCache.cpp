/*
 * Stores built tile layers in a checksummed file and loads them back only if they belong to the
 * input just planned. Read checks the checksum first, then the magic number, version and input
 * hash, then each layer against the planned grid, and gives up at the first mismatch with no
 * layers left in the plan, ready for a rebuild. Write puts out the fields in the order the parser
 * takes them, so the two must change together, along with the version number.
 */
#include "engine/navigation/NavMeshCache.h"

#include <DetourCommon.h>
#include <DetourTileCacheBuilder.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <tuple>

#include "engine/core/Debug.h"
#include "engine/navigation/NavHash.h"
#include "engine/platform/Application.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Low byte first, the file starts with the bytes 4E 41 56 43.
constexpr std::uint32_t kMagic = 0x4356414Eu;  // "NAVC"
constexpr std::uint32_t kVersion = 1;

bool Finite3(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Empty when the layer fits the plan; else what is wrong with it.
std::string CheckLayer(const NavMeshTileSet& plan, const NavMeshTileLayer& layer) {
    // Detour pads the header to a multiple of four bytes, and the cell data begins after the
    // padding.
    const auto headerSize = static_cast<std::size_t>(dtAlign4(sizeof(dtTileCacheLayerHeader)));
    if (layer.data.size() < headerSize) {
        return "a layer is shorter than its header";
    }
    dtTileCacheLayerHeader h;
    // Copied out because a byte vector is no dtTileCacheLayerHeader object to read through a cast
    // pointer.
    std::memcpy(&h, layer.data.data(), sizeof h);
    if (h.magic != DT_TILECACHE_MAGIC || h.version != DT_TILECACHE_VERSION) {
        return "a layer has a wrong magic number or version";
    }
    // The tile position is stored twice, in the file's record and in Detour's header. They must
    // agree: Detour places the layer by its header, while NavMeshData picks the tiles to build by
    // the record.
    if (h.tx != layer.tileX || h.ty != layer.tileZ || h.tlayer != layer.layer || h.tx < 0 ||
        h.ty < 0 || h.tx >= plan.tilesX || h.ty >= plan.tilesZ || h.tlayer < 0) {
        return "a layer lies outside the grid";
    }
    // The cell bounds are inclusive, so in a 48-cell tile the largest allowed is 47.
    if (h.width != plan.tileSize || h.height != plan.tileSize || h.minx > h.maxx ||
        h.maxx >= h.width || h.miny > h.maxy || h.maxy >= h.height || h.hmin > h.hmax ||
        !Finite3(h.bmin) || !Finite3(h.bmax)) {
        return "a layer has a bad size or bounds";
    }
    const std::size_t grid = std::size_t{h.width} * h.height;
    // Three bytes per cell: height, area and connections. A 48 x 48 layer must hold 2304 * 3 =
    // 6912 bytes after the header, so a compressor that really shrank the data would fail this
    // check.
    if (layer.data.size() != headerSize + grid * 3) {
        return "a layer's data does not match its size";
    }
    return {};
}

// Parses the body (everything before the checksum); empty on success, else what failed.
std::string ParseBody(std::span<const std::byte> body, const std::string& name,
                      NavMeshTileSet& plan, bool& stale) {
    BinaryReader r(body, name);
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    std::uint64_t hash = 0;
    std::uint32_t count = 0;
    if (!r.ReadUInt32(magic) || !r.ReadUInt32(version) || magic != kMagic || version != kVersion) {
        return "not a navigation cache of this version";
    }
    if (!r.ReadUInt64(hash) || !r.ReadUInt32(count)) {
        return "truncated header";
    }
    // The only failure that counts as stale; the others here mean a damaged file.
    if (hash != plan.inputHash) {
        stale = true;
        return "built from other settings or geometry";
    }
    std::set<std::tuple<int, int, int>> seen;
    // The count is not used to reserve memory; one that is too high just runs into the end of the
    // data and fails as truncated.
    for (std::uint32_t i = 0; i < count; ++i) {
        NavMeshTileLayer layer;
        std::uint32_t size = 0;
        std::span<const std::byte> bytes;
        if (!r.ReadInt32(layer.tileX) || !r.ReadInt32(layer.tileZ) || !r.ReadInt32(layer.layer) ||
            !r.ReadUInt32(size) || !r.ReadBytes(size, bytes)) {
            return "truncated layer";
        }
        const auto* first = reinterpret_cast<const unsigned char*>(bytes.data());
        layer.data.assign(first, first + bytes.size());
        if (std::string problem = CheckLayer(plan, layer); !problem.empty()) {
            return problem;
        }
        // Two layers with the same tile and number would compete for one place in the tile cache.
        if (!seen.emplace(layer.tileX, layer.tileZ, layer.layer).second) {
            return "a layer appears twice";
        }
        plan.layers.push_back(std::move(layer));
    }
    if (!r.AtEnd()) {
        return "bytes after the last layer";
    }
    return {};
}

bool PlainFileName(const std::string& name) {
    // The length of 3 is needed to get the zero byte into the set; without it the string would end
    // after the backslash.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace

NavMeshCacheRead NavMeshCache::Read(const fs::path& file, NavMeshTileSet& plan) {
    plan.layers.clear();
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined counts as missing.
    if (!fs::exists(file, ec)) {
        return NavMeshCacheRead::Missing;
    }
    const std::string name = file.string();
    auto read = ReadFileBytes(file, kMaxFileBytes);
    if (!read) {
        Debug::LogWarningFormat("Navigation cache {0} cannot be read, rebuilding: {1}", name,
                                read.Error().Message());
        return NavMeshCacheRead::Corrupt;
    }
    const std::vector<std::byte>& bytes = read.Value();
    std::string problem;
    bool stale = false;
    // The last eight bytes are the checksum, so a shorter file cannot even hold that.
    if (bytes.size() < 8) {
        problem = "too short";
    } else {
        const std::span<const std::byte> body(bytes.data(), bytes.size() - 8);
        NavHash check;
        check.Bytes(body.data(), body.size());
        BinaryReader tail(std::span<const std::byte>(bytes).subspan(bytes.size() - 8), name);
        std::uint64_t stored = 0;
        // Compared before any field is parsed, so accidental damage is reported as such and not as
        // a strange layer.
        if (!tail.ReadUInt64(stored) || stored != check.Hash()) {
            problem = "checksum mismatch";
        } else {
            problem = ParseBody(body, name, plan, stale);
        }
    }
    if (problem.empty()) {
        return NavMeshCacheRead::Loaded;
    }
    // The parser appends layers as it goes, so a fault in the third leaves two behind; they are
    // dropped here.
    plan.layers.clear();
    Debug::LogWarningFormat("Navigation cache {0} is {1}, rebuilding: {2}", name,
                            stale ? "stale" : "damaged", problem);
    return stale ? NavMeshCacheRead::Stale : NavMeshCacheRead::Corrupt;
}

bool NavMeshCache::Write(const fs::path& file, const NavMeshTileSet& tiles) {
    BinaryWriter w;
    w.WriteUInt32(kMagic);
    w.WriteUInt32(kVersion);
    w.WriteUInt64(tiles.inputHash);
    w.WriteUInt32(static_cast<std::uint32_t>(tiles.layers.size()));
    for (const NavMeshTileLayer& layer : tiles.layers) {
        w.WriteInt32(layer.tileX);
        w.WriteInt32(layer.tileZ);
        w.WriteInt32(layer.layer);
        w.WriteUInt32(static_cast<std::uint32_t>(layer.data.size()));
        w.WriteBytes(std::as_bytes(std::span(layer.data)));
    }
    // Taken over everything written so far, before the checksum itself is appended; Read hashes
    // the same range by leaving off the last eight bytes.
    NavHash check;
    check.Bytes(w.Bytes().data(), w.Size());
    w.WriteUInt64(check.Hash());
    std::error_code ec;
    if (file.has_parent_path()) {
        // The error is ignored because a missing folder makes the write below fail, and that is
        // reported.
        fs::create_directories(file.parent_path(), ec);
    }
    if (const SerialStatus status = WriteFileAtomically(file, w.Bytes()); !status) {
        Debug::LogWarningFormat("Navigation cache {0} cannot be written: {1}", file.string(),
                                status.Error().Message());
        return false;
    }
    return true;
}

std::optional<fs::path> NavMeshCache::PathFor(const NavMeshBuildConfig& config,
                                              std::string_view owner) {
    if (config.cacheFile.empty()) {
        return std::nullopt;
    }
    if (!PlainFileName(config.cacheFile)) {
        Debug::LogWarningFormat(
            "Navigation build settings of '{0}': cache file '{1}' must be a plain file name; no "
            "cache is used",
            owner, config.cacheFile);
        return std::nullopt;
    }
    const fs::path data = Application::PersistentDataPath();
    fs::path folder = config.cacheFolder.empty() ? data : fs::path(config.cacheFolder);
    if (folder.is_relative()) {
        folder = data / folder;
    }
    return folder / config.cacheFile;
}

}  // namespace engine
