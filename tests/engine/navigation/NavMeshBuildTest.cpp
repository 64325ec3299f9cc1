/*
 * Covers how a navigation mesh comes to be: checking the build settings, cleaning the input
 * triangles, collecting them from registered providers, building per scene and choosing the mesh
 * that queries see. Bad settings fall back to usable values and bad triangles are dropped, with a
 * warning that names the source, and the tests capture the log to check it. Built meshes belong to
 * scenes, and the static NavMesh queries answer from the active one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/LogCapture.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSources.h"
#include "tests/engine/navigation/NavTestSupport.h"

namespace engine {
namespace {

using namespace nav_test;

struct ConfigCase {
    const char* name;
    // spoil breaks one setting and read fetches the same one back as a float, which lets one test
    // body serve fields of different types. Both are plain function pointers, so the lambdas given
    // for them cannot capture.
    void (*spoil)(NavMeshBuildConfig&);
    float (*read)(const NavMeshBuildConfig&);
    float expected;
    const char* mentioned;
};

class NavConfigTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(NavConfigTest, OutOfRangeValuesFallBackWithAWarning) {
    const ConfigCase& k = GetParam();
    NavMeshBuildConfig c;
    k.spoil(c);
    LogCapture log;
    const NavMeshBuildConfig valid = c.Validated("Level 3");
    EXPECT_FLOAT_EQ(k.read(valid), k.expected);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Level 3'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, k.mentioned));
    log.Clear();
    (void)valid.Validated("Level 3");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "valid settings pass silently";
}

// The NaN case matters because every ordered comparison with NaN is false, so a check written as
// value < minimum would let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavConfigTest,
    ::testing::Values(
        ConfigCase{"ZeroCellSize", [](NavMeshBuildConfig& c) { c.cellSize = 0; },
                   [](const NavMeshBuildConfig& c) { return c.cellSize; }, 0.1f, "cell size"},
        ConfigCase{"LowAgent", [](NavMeshBuildConfig& c) { c.agentHeight = 0.1f; },
                   [](const NavMeshBuildConfig& c) { return c.agentHeight; }, 2.0f, "agent height"},
        ConfigCase{"SteepSlope", [](NavMeshBuildConfig& c) { c.agentMaxSlope = 95; },
                   [](const NavMeshBuildConfig& c) { return c.agentMaxSlope; }, 45.0f,
                   "agent max slope"},
        ConfigCase{
            "RadiusNotANumber",
            [](NavMeshBuildConfig& c) { c.agentRadius = std::numeric_limits<float>::quiet_NaN(); },
            [](const NavMeshBuildConfig& c) { return c.agentRadius; }, 0.5f, "agent radius"},
        ConfigCase{"RadiusOfTooManyCells", [](NavMeshBuildConfig& c) { c.agentRadius = 7; },
                   [](const NavMeshBuildConfig& c) { return c.agentRadius; }, 0.5f, "agent radius"},
        ConfigCase{"HugeTiles", [](NavMeshBuildConfig& c) { c.tileSize = 300; },
                   [](const NavMeshBuildConfig& c) { return static_cast<float>(c.tileSize); },
                   48.0f, "tile size"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavBuildInputTest, SanitizeDropsBadTrianglesAndNamesTheSource) {
    NavMeshBuildInput input;
    input.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {std::nanf(""), 0, 0}};
    // Four triangles and one stray index. (0, 1, 2) stays; (0, 1, 7) points past the four vertices
    // and (0, 1, 3) uses the NaN one, so both go; (2, 1, 0) stays, but its area 20 becomes
    // NotWalkable. The stray index is cut off and not counted, hence the result 2.
    input.indices = {0, 1, 2, 0, 1, 7, 0, 1, 3, 2, 1, 0, 1};
    input.areas = {NavMeshAreas::Walkable, 2, 2, 20};
    LogCapture log;
    EXPECT_EQ(input.Sanitize("Crates"), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Crates'"));
    EXPECT_EQ(input.indices, (std::vector<int>{0, 1, 2, 2, 1, 0}));
    EXPECT_EQ(input.areas,
              (std::vector<std::uint8_t>{NavMeshAreas::Walkable, NavMeshAreas::NotWalkable}));
    log.Clear();
    EXPECT_EQ(input.Sanitize("Crates"), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST(NavBuildInputTest, AddTrianglesOffsetsIndicesAndMarksStrayOnes) {
    NavMeshBuildInput input;
    input.AddBox(Floor(0, 0, 1, 1));
    const Vector3 tri[3] = {{0, 1, 0}, {1, 1, 0}, {0, 1, 1}};
    const int idx[6] = {0, 1, 2, 0, 1, 3};
    input.AddTriangles(tri, idx, 2);
    ASSERT_EQ(input.TriangleCount(), 14u);
    // The box put in 8 vertices and 12 triangles, so the new indices start at slot 36 and 0
    // becomes 0 + 8.
    EXPECT_EQ(input.indices[36], 8);
    // Adding the offset to 3 would give 11, which a later call could turn into a valid but
    // unrelated vertex; -1 stays invalid.
    EXPECT_EQ(input.indices[41], -1) << "an index past the given vertices";
    EXPECT_EQ(input.AreaOf(12), 2);
    EXPECT_EQ(input.AreaOf(0), NavMeshAreas::Walkable);
}

TEST(NavBuildTest, SurfacesSitAtTheirOwnHeight) {
    // Floors at whole cell heights come out exactly; others within half a cell height.
    NavWorld w(
        {Floor(0, 0, 4, 4), Box({5, 0.8f, 0}, {9, 1.0f, 4}), Box({10, 0.2f, 0}, {14, 0.37f, 4})});
    NavMeshHit hit;
    for (const auto& [x, y, tolerance] :
         {std::tuple{2.0f, 0.0f, 0.002f}, std::tuple{7.0f, 1.0f, 0.002f},
          std::tuple{12.0f, 0.37f, 0.026f}}) {
        ASSERT_TRUE(NavMesh::SamplePosition({x, y + 0.5f, 2}, hit, 1.0f, NavMesh::AllAreas));
        EXPECT_NEAR(hit.position.y, y, tolerance) << "at x = " << x;
    }
}

TEST(NavBuildTest, NothingWalkableGivesNoMesh) {
    World world;
    Scene& scene = world.CreateScene("Cliffs");
    LogCapture log;
    // The box is 3 m high but its top is only 0.01 m wide, which leaves no room for an agent, and
    // its sides are vertical.
    EXPECT_EQ(NavigationService::Of(world).Build(scene, TestConfig(),
                                                 Geometry({Box({0, 0, 0}, {0.01f, 3, 5})})),
              NavMeshBuildStatus::Empty);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Cliffs'"));
    EXPECT_FALSE(NavMesh::Exists());
    EXPECT_EQ(NavigationService::Of(world).Build(scene), NavMeshBuildStatus::NoSettings);
}

TEST(NavBuildTest, QueriesUseTheActiveScenesMesh) {
    World world;
    NavigationService& service = NavigationService::Of(world);
    Scene& low = world.CreateScene("Low");
    Scene& high = world.CreateScene("High");
    ASSERT_EQ(service.Build(low, TestConfig(), Geometry({Floor(0, 0, 10, 10)})),
              NavMeshBuildStatus::Built);
    ASSERT_EQ(service.Build(high, TestConfig(), Geometry({Box({0, 2.8f, 0}, {10, 3, 10})})),
              NavMeshBuildStatus::Built);
    NavMeshHit hit;
    // Height 1.5 lies 1.5 m from both surfaces, within the reach of 2, so only the choice of scene
    // decides between 0 and 3.
    ASSERT_TRUE(NavMesh::SamplePosition({5, 1.5f, 5}, hit, 2, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.01f) << "the first scene is active";
    ASSERT_TRUE(world.SetActiveScene(high));
    ASSERT_TRUE(NavMesh::SamplePosition({5, 1.5f, 5}, hit, 2, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 3.0f, 0.01f);
    // Unloading the active scene makes the remaining one active, and its mesh answers again
    // without a rebuild.
    world.UnloadScene(high);
    ASSERT_TRUE(NavMesh::SamplePosition({5, 1.5f, 5}, hit, 2, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.01f);
    world.UnloadScene(low);
    EXPECT_FALSE(NavMesh::Exists());
}

// Registers a provider for the length of a test.
class ScopedSource {
public:
    ScopedSource(std::string name, NavMeshSources::Provider provider)
        : id_(NavMeshSources::Register(std::move(name), std::move(provider))) {}
    // Runs even when an ASSERT leaves the test early, so the provider does not stay registered for
    // later tests.
    ~ScopedSource() { (void)NavMeshSources::Unregister(id_); }
    ScopedSource(const ScopedSource&) = delete;
    ScopedSource& operator=(const ScopedSource&) = delete;

private:
    int id_;
};

TEST(NavSourcesTest, ProvidersRunInOrderAndAFailingOneIsSkipped) {
    // Declared before the sources, whose lambdas hold a reference to it and which are destroyed
    // first.
    std::vector<std::string> calls;
    ScopedSource floor(
        "Floor", [&](const Scene& s, const NavMeshBuildConfig& c, NavMeshBuildInput& in) {
            calls.push_back("Floor:" + s.Name() + ":" + std::to_string(c.includedLayers.value));
            in.AddBox(Floor(0, 0, 10, 10));
        });
    ScopedSource broken("Broken",
                        [&](const Scene&, const NavMeshBuildConfig&, NavMeshBuildInput& in) {
                            calls.push_back("Broken");
                            // These triangles are already in place when the exception comes, so
                            // the 12 expected at the end also prove that a failed provider's share
                            // is discarded.
                            in.AddBox(Wall(4, 0, 6, 10));
                            throw std::runtime_error("no colliders");
                        });
    ScopedSource bad("Bad", [&](const Scene&, const NavMeshBuildConfig&, NavMeshBuildInput& in) {
        calls.push_back("Bad");
        in.vertices.push_back({0, 0, 0});
        // Index 5 reaches past the single vertex this provider adds: the triangle is dropped with
        // a warning, while the throwing provider is logged as an error with its message.
        in.indices.insert(in.indices.end(), {0, 0, 5});
    });
    World world;
    Scene& scene = world.CreateScene("Yard");
    NavMeshBuildConfig config = TestConfig();
    config.includedLayers = LayerMask{5};
    NavMeshBuildInput input;
    LogCapture log;
    NavMeshSources::Collect(scene, config, input);
    EXPECT_EQ(calls, (std::vector<std::string>{"Floor:Yard:5", "Broken", "Bad"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Broken'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no colliders"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Bad'"));
    EXPECT_EQ(input.TriangleCount(), 12u) << "only the floor's triangles";
}

}  // namespace
}  // namespace engine
