/*
 * Builds the same small scene repeatedly against a cache file in a temporary folder and judges
 * from the returned status, the log and a sample path whether the mesh was built or loaded. The
 * fixture owns the folder, the world and the scene, so a build sees what earlier builds of the
 * same test left on disk. The tests depend on that order: a first build writes the file, then the
 * input, the settings or the bytes are changed, and the next build shows the reaction.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/navigation/NavHash.h"
#include "engine/navigation/NavMesh.h"
#include "engine/platform/Application.h"
#include "tests/engine/navigation/NavTestSupport.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace nav_test;
using Bytes = std::vector<char>;

class NavCacheTest : public ::testing::Test {
protected:
    NavMeshBuildConfig Cached(const std::string& name = "yard.navcache") const {
        NavMeshBuildConfig c = TestConfig();
        c.cacheFile = name;
        c.cacheFolder = folder_.string();
        return c;
    }
    NavMeshBuildStatus Build(const NavMeshBuildConfig& c,
                             const std::vector<Bounds>& boxes = WallAndRoom()) {
        return NavigationService::Of(world_).Build(scene_, c, Geometry(boxes));
    }
    fs::path File(const std::string& name = "yard.navcache") const { return folder_ / name; }
    // Reads the whole file in binary mode; if it cannot be opened, the two iterators are equal at
    // once and the result is empty.
    Bytes Read() const {
        std::ifstream in(File(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the file's contents. The unnamed stream closes at the end of the statement, so the
    // bytes are flushed before the next build opens the file.
    void Write(const Bytes& bytes) const {
        std::ofstream(File(), std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The route has to go round the wall, so its corners depend on the mesh and serve to compare a
    // built mesh with a loaded one.
    static std::vector<Vector3> Corners() {
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath({5, 0, 2}, {15, 0, 6}, NavMesh::AllAreas, path));
        return path.Corners();
    }

    // The order of these members matters: folder_ refers into temp_ and scene_ into world_, so
    // each owner is declared before its reference. The folder also outlives the world, as members
    // are destroyed in reverse.
    test_support::TempFolder temp_{"navcache"};
    const fs::path& folder_ = temp_.Path();
    World world_;
    Scene& scene_ = world_.CreateScene("Yard");
};

TEST_F(NavCacheTest, ASecondBuildOfTheSameInputLoadsTheCache) {
    ASSERT_EQ(Build(Cached()), NavMeshBuildStatus::Built);
    ASSERT_TRUE(fs::exists(File()));
    const std::vector<Vector3> built = Corners();
    ASSERT_EQ(Build(Cached()), NavMeshBuildStatus::LoadedFromCache);
    EXPECT_EQ(Corners(), built) << "the same mesh";
}

TEST_F(NavCacheTest, OtherInputMakesTheCacheStale) {
    ASSERT_EQ(Build(Cached()), NavMeshBuildStatus::Built);
    std::vector<Bounds> moved = WallAndRoom();
    // An extra wall at x 2..3, z 4..5. The settings and the file name stay the same, so only the
    // geometry can make the cache stale.
    moved.push_back(Wall(2, 4, 3, 5));
    LogCapture log;
    EXPECT_EQ(Build(Cached(), moved), NavMeshBuildStatus::Built);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "stale"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, File().string()));
    EXPECT_EQ(Build(Cached(), moved), NavMeshBuildStatus::LoadedFromCache) << "rewritten";
    NavMeshBuildConfig wider = Cached();
    // The file on disk now fits the moved boxes, so only the changed radius can cause a miss.
    wider.agentRadius = 0.4f;
    EXPECT_EQ(Build(wider, moved), NavMeshBuildStatus::Built) << "settings count as input";
}

struct Damage {
    const char* name;
    // Edits the file's bytes in place and may change their number; lambdas without captures
    // convert to this pointer.
    void (*apply)(Bytes&);
    const char* problem;  // what the warning says failed
};

// Re-seals a file after an edit, so that only the checks behind the checksum can catch it.
void Reseal(Bytes& b) {
    NavHash h;
    // The last 8 bytes hold the checksum and are left out of the sum. The buffer must have at
    // least 8 bytes, or the unsigned subtraction wraps.
    h.Bytes(b.data(), b.size() - 8);
    const std::uint64_t sum = h.Hash();
    for (int i = 0; i < 8; ++i) {
        // Stores the low byte first whatever the host's byte order: i = 0 puts bits 0..7 at size -
        // 8, i = 7 puts bits 56..63 in the last byte.
        b[b.size() - 8 + static_cast<std::size_t>(i)] = static_cast<char>((sum >> (8 * i)) & 0xFF);
    }
}

class NavCacheDamageTest : public NavCacheTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(NavCacheDamageTest, ADamagedCacheIsAWarningAndARebuild) {
    ASSERT_EQ(Build(Cached()), NavMeshBuildStatus::Built);
    const std::vector<Vector3> built = Corners();
    // The damage goes into a file just written from the same input, so the rebuild cannot be put
    // down to staleness.
    Bytes bytes = Read();
    GetParam().apply(bytes);
    Write(bytes);
    LogCapture log;
    EXPECT_EQ(Build(Cached()), NavMeshBuildStatus::Built);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "damaged"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, GetParam().problem));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, File().string()));
    EXPECT_EQ(Corners(), built);
    EXPECT_EQ(Build(Cached()), NavMeshBuildStatus::LoadedFromCache) << "the file was rewritten";
}

// Layout: magic 0, version 4, hash 8, count 16, first layer at 20: tile x, tile z, layer,
// size, then its data beginning with the tile-cache layer header.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavCacheDamageTest,
    ::testing::Values(Damage{"Empty", [](Bytes& b) { b.clear(); }, "too short"},
                      Damage{"Truncated", [](Bytes& b) { b.resize(b.size() / 2); }, "checksum"},
                      Damage{"FlippedByte", [](Bytes& b) { b[b.size() / 2] ^= 0x40; }, "checksum"},
                      Damage{"FlippedChecksum", [](Bytes& b) { b.back() ^= 0x01; }, "checksum"},
                      Damage{"TrailingBytes",
                             [](Bytes& b) {
                                 // Inserted ahead of the checksum, where the layers end. Appended
                                 // after it, they would shift the checksum and be caught by that
                                 // check instead.
                                 b.insert(b.end() - 8, 4, 'x');
                                 Reseal(b);
                             },
                             "bytes after the last layer"},
                      Damage{"TileOutsideTheGrid",
                             [](Bytes& b) {
                                 // Offset 20 is where the first layer's tile x begins.
                                 b[20] = 99;
                                 Reseal(b);
                             },
                             "outside the grid"},
                      Damage{"LayerSizeWrong",
                             [](Bytes& b) {
                                 // Four 4-byte fields start at 20, so the size takes bytes 32..35,
                                 // and this flips a bit in its second byte.
                                 b[33] ^= 0x01;
                                 Reseal(b);
                             },
                             "does not match its size"},
                      Damage{"WrongLayerMagic",
                             [](Bytes& b) {
                                 // The layer's data starts at 36 with its own magic; the size
                                 // field stays right, so only the magic is wrong.
                                 b[36] ^= 0x01;
                                 Reseal(b);
                             },
                             "wrong magic"},
                      Damage{"Text",
                             [](Bytes& b) {
                                 // Ten bytes are enough to get past the length check, so the text
                                 // fails at the checksum and not as too short.
                                 b.assign({'n', 'o', 't', ' ', 'a', ' ', 'm', 'e', 's', 'h'});
                             },
                             "checksum"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavCacheTest, CacheNamesWithFoldersAreRefused) {
    // The first two names contain a separator, the last two name a folder instead of a file. A
    // refused name costs only the cache: the mesh is still built.
    for (const char* name : {"../escape.navcache", "sub/dir.navcache", "..", "."}) {
        LogCapture log;
        EXPECT_EQ(Build(Cached(name)), NavMeshBuildStatus::Built) << name;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "plain file name")) << name;
    }
    EXPECT_FALSE(fs::exists(folder_.parent_path() / "escape.navcache"));
    // Also rules out a "sub" folder created on the way to refusing the name.
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(NavCacheTest, ARelativeFolderLiesInThePersistentDataFolder) {
    const test_support::ScopedPersistentDataPath data(folder_.string());
    NavMeshBuildConfig c = Cached();
    c.cacheFolder = "navigation";
    ASSERT_EQ(Build(c), NavMeshBuildStatus::Built);
    EXPECT_TRUE(fs::exists(folder_ / "navigation" / "yard.navcache"));
    // An empty folder stands for the persistent data folder itself. The earlier file lies in
    // "navigation", so this build finds no cache and writes a second one.
    c.cacheFolder.clear();
    ASSERT_EQ(Build(c), NavMeshBuildStatus::Built);
    EXPECT_TRUE(fs::exists(folder_ / "yard.navcache"));
    // Without a file name there is no caching: the yard.navcache just written fits this input, yet
    // the status must be Built and not LoadedFromCache.
    c.cacheFile.clear();
    ASSERT_EQ(Build(c), NavMeshBuildStatus::Built);
}

}  // namespace
}  // namespace engine
