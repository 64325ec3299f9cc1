// Why a path is partial: each detail from a fixture that produces it, for the mesh query and
// for an agent's path.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshData.h"
#include "tests/engine/navigation/NavTestSupport.h"

namespace engine {
namespace {

using namespace nav_test;
using Detail = NavMeshPathDetail;

// With walls 1.4 m apart, the last one stands at x 224, and one more pitch of floor behind it ends
// at x 225.4.
constexpr int kBaffles = 160;
constexpr float kPitch = 1.4f;

// A corridor 3.4 m wide (z 0..3.4) from x 0 with kBaffles walls across it every kPitch metres,
// each leaving a 1.2 m gap at alternate sides: the way from one end to the other winds round
// every wall's tip, well over NavMeshPath::MaxCorners corners.
std::vector<Bounds> Serpentine() {
    const float length = kPitch * (kBaffles + 1);
    std::vector<Bounds> boxes = {Floor(0, 0, length, 3.4f), Wall(0, -0.2f, length, 0),
                                 Wall(0, 3.4f, length, 3.6f)};
    for (int i = 0; i < kBaffles; ++i) {
        const float x = kPitch * static_cast<float>(i + 1);
        // Even walls fill z 0..2.2 and odd ones z 1.2..3.4. They overlap in z 1.2..2.2, so no
        // straight line gets past three walls in a row and the path has to keep bending. Agents of
        // radius 0.3 m keep 0.6 m of each 1.2 m gap.
        boxes.push_back(i % 2 == 0 ? Wall(x - 0.1f, 0, x + 0.1f, 2.2f)
                                   : Wall(x - 0.1f, 1.2f, x + 0.1f, 3.4f));
    }
    return boxes;
}

NavMeshBuildConfig SerpentineConfig() {
    NavMeshBuildConfig c = TestConfig();
    // On 0.1 m cells a tile is now 12.8 m wide instead of 3.2 m, so about 18 tiles span the
    // corridor's length rather than about 71.
    c.tileSize = 128;
    return c;
}

const Vector3 kSerpentineStart{0.7f, 0, 1.7f};
// Both ends lie midway between a wall and the floor's edge: x 0.7 before the first wall at 1.4,
// and x 224.7 between the last wall at 224 and the edge at 225.4.
const Vector3 kSerpentineEnd{kPitch * (kBaffles + 0.5f), 0, 1.7f};

struct DetailCase {
    const char* name;
    // Geometry and settings are held as functions, so each case builds its own boxes and mesh when
    // its test runs.
    std::function<std::vector<Bounds>()> geometry;
    std::function<NavMeshBuildConfig()> config;
    int searchNodes;
    Vector3 source;
    Vector3 target;
    NavMeshPathStatus status;
    Detail detail;
};

class NavPathDetailTest : public ::testing::TestWithParam<DetailCase> {};

TEST_P(NavPathDetailTest, TheQueryTellsWhyAPathStopsShort) {
    const DetailCase& k = GetParam();
    NavWorld w(k.geometry(), k.config());
    NavMeshData* mesh = NavigationService::CurrentMeshOf(&w.GetWorld());
    ASSERT_NE(mesh, nullptr);
    // The limit belongs to the built mesh, so it is set after the world is made and before the
    // query that it must bound.
    ASSERT_TRUE(mesh->SetSearchNodes(k.searchNodes));
    NavMeshPath path;
    // True means that there is a path, not that it arrives: the partial cases return true as well,
    // and only the status and detail tell them apart.
    ASSERT_TRUE(NavMesh::CalculatePath(k.source, k.target, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), k.status);
    EXPECT_EQ(path.Detail(), k.detail);
    if (path.HasDetail(Detail::BufferTooSmall)) {
        EXPECT_EQ(path.Corners().size(), static_cast<std::size_t>(NavMeshPath::MaxCorners));
        // More than 10 m short of the target shows that the cap cut off a real part of the way,
        // not just the final corner.
        EXPECT_GT(Vector3::Distance(path.Corners().back(), k.target), 10.0f);
    }
}

// The wall leaves z 7..10 open, so x 5 to x 15 is reachable; {16, 0, 2.5} lies in the closed room
// and x 20.8 is 0.8 m past the floor's edge. Four nodes end the search early, which sets
// OutOfNodes beside PartialResult. The capped path has no PartialResult, as only its corner list
// falls short. The names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Details, NavPathDetailTest,
    ::testing::Values(DetailCase{"Reachable",
                                 WallAndRoom,
                                 TestConfig,
                                 NavMeshData::kDefaultSearchNodes,
                                 {5, 0, 2},
                                 {15, 0, 6},
                                 NavMeshPathStatus::PathComplete,
                                 Detail::None},
                      DetailCase{"UnreachableTarget",
                                 WallAndRoom,
                                 TestConfig,
                                 NavMeshData::kDefaultSearchNodes,
                                 {5, 0, 2},
                                 {16, 0, 2.5f},
                                 NavMeshPathStatus::PathPartial,
                                 Detail::PartialResult},
                      DetailCase{"OffTheMeshBeyondTheTolerance",
                                 WallAndRoom,
                                 TestConfig,
                                 NavMeshData::kDefaultSearchNodes,
                                 {5, 0, 2},
                                 {20.8f, 0, 5},
                                 NavMeshPathStatus::PathPartial,
                                 Detail::PartialResult},
                      DetailCase{"TooFewSearchNodes",
                                 WallAndRoom,
                                 TestConfig,
                                 4,
                                 {2, 0, 2},
                                 {15, 0, 6},
                                 NavMeshPathStatus::PathPartial,
                                 Detail::PartialResult | Detail::OutOfNodes},
                      DetailCase{"LongerThanTheCornerCap", Serpentine, SerpentineConfig,
                                 NavMeshData::kDefaultSearchNodes, kSerpentineStart, kSerpentineEnd,
                                 NavMeshPathStatus::PathPartial, Detail::BufferTooSmall}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavPathDetailTest, ACallerMayGoOnFromTheLastCornerOfACappedPath) {
    NavWorld w(Serpentine(), SerpentineConfig());
    Vector3 from = kSerpentineStart;
    NavMeshPath path;
    int legs = 0;
    // Ten legs bound the loop. If none of them arrives, the status check after the loop fails
    // instead of the test running on.
    for (; legs < 10; ++legs) {
        ASSERT_TRUE(NavMesh::CalculatePath(from, kSerpentineEnd, NavMesh::AllAreas, path));
        if (path.Status() == NavMeshPathStatus::PathComplete) {
            break;
        }
        ASSERT_EQ(path.Detail(), Detail::BufferTooSmall) << "leg " << legs;
        // The corner is copied, because the next call refills the path it came from.
        from = path.Corners().back();
    }
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(path.Detail(), Detail::None);
    EXPECT_GE(legs, 1) << "the first leg was capped";
    EXPECT_LT(Vector3::Distance(path.Corners().back(), kSerpentineEnd), 1e-3f);
}

TEST(NavPathDetailTest, AnAgentsPathCarriesTheDetail) {
    {
        NavWorld w(Serpentine(), SerpentineConfig());
        NavMeshAgent& agent = w.AddAgent("Runner", kSerpentineStart);
        ASSERT_TRUE(agent.SetDestination(kSerpentineEnd));
        ASSERT_TRUE(w.RunUntil([&] { return !agent.PathPending(); }, 10));
        // The agent's own status judges the whole way, while the path it holds is just the first
        // capped stretch; the two differ here on purpose.
        EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete) << "the whole way";
        EXPECT_EQ(agent.Path().Status(), NavMeshPathStatus::PathPartial);
        EXPECT_EQ(agent.Path().Detail(), Detail::BufferTooSmall);
        EXPECT_EQ(agent.Path().Corners().size(), static_cast<std::size_t>(NavMeshPath::MaxCorners));
    }
    {
        NavWorld w(WallAndRoom());
        ASSERT_TRUE(NavigationService::CurrentMeshOf(&w.GetWorld())->SetSearchNodes(4));
        NavMeshAgent& agent = w.AddAgent("Walker", {2, 0, 2});
        ASSERT_TRUE(agent.SetDestination({15, 0, 6}));
        ASSERT_TRUE(w.RunUntil([&] { return !agent.PathPending(); }, 10));
        // Here the search itself never reached the target, so the agent's status is partial too,
        // unlike in the capped case above.
        EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathPartial);
        EXPECT_EQ(agent.Path().Detail(), Detail::PartialResult | Detail::OutOfNodes);
    }
}

}  // namespace
}  // namespace engine
