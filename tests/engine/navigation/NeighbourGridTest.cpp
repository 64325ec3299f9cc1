/*
 * Runs the same boxes and queries through NeighbourGrid and Detour's proximity grid and requires
 * equal counts and equal ids in equal order. The random cases range from sparse agents to crowds
 * that overflow the id limit, where the order decides which ids survive. A separate test pins down
 * what a reset does to stored boxes and to the cell size.
 */
#include <gtest/gtest.h>

#include <DetourProximityGrid.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/navigation/NeighbourGrid.h"

namespace engine {
namespace {

struct Box {
    float minX, minZ, maxX, maxZ;
};

// Detour allocates the grid with its own allocator, so it must go back through Detour's free
// function and not through delete.
struct DetourGridDeleter {
    void operator()(dtProximityGrid* grid) const { dtFreeProximityGrid(grid); }
};

// The steering's neighbour search keeps the first ids a crowded query finds,
// so the grid must find the same ids in the same order as Detour's
// proximity grid, the one the steering's avoidance was written against.
void ExpectSameAsDetour(const std::vector<Box>& boxes, float cell, const std::vector<Box>& queries,
                        int maxIds, const std::string& what) {
    std::unique_ptr<dtProximityGrid, DetourGridDeleter> detour(dtAllocProximityGrid());
    // Detour stores one pool entry per cell a box touches and drops entries once the pool is full.
    // The boxes here are two radii wide on cells of three, so each touches at most two cells per
    // axis, four in all; the 16 keeps the pool non-empty.
    ASSERT_TRUE(detour->init(static_cast<int>(boxes.size()) * 4 + 16, cell));
    NeighbourGrid grid;
    grid.Reset(cell);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        detour->addItem(static_cast<unsigned short>(i), b.minX, b.minZ, b.maxX, b.maxZ);
        grid.Add(static_cast<std::uint16_t>(i), b.minX, b.minZ, b.maxX, b.maxZ);
    }
    for (std::size_t q = 0; q < queries.size(); ++q) {
        const Box& b = queries[q];
        // Room for 64 ids bounds maxIds; the largest case asks for 32.
        std::array<unsigned short, 64> expected{};
        std::array<std::uint16_t, 64> actual{};
        const int wanted =
            detour->queryItems(b.minX, b.minZ, b.maxX, b.maxZ, expected.data(), maxIds);
        const int got = grid.Query(b.minX, b.minZ, b.maxX, b.maxZ, actual.data(), maxIds);
        ASSERT_EQ(got, wanted) << what << ", query " << q;
        for (int k = 0; k < got; ++k) {
            EXPECT_EQ(actual[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(k)])
                << what << ", query " << q << ", id " << k;
        }
    }
}

// Agents of radius r around (x, z), as the steering adds them.
Box AgentBox(float x, float z, float r) {
    return {x - r, z - r, x + r, z + r};
}

TEST(NeighbourGrid, FindsWhatDetoursGridFindsInTheSameOrder) {
    // A fixed seed gives the same placements on every run, so a failing query number can be found
    // again.
    std::mt19937 random(7);
    struct Case {
        const char* what;
        int agents;
        float spread;  // metres either side of the origin
        float radius;
        float range;  // half the query box
        int maxIds;
    };
    const Case cases[] = {
        {"a few agents far apart", 6, 30.0f, 0.3f, 3.6f, 32},
        {"a crowd that fills every query", 400, 12.0f, 0.3f, 3.6f, 32},
        {"a crowd, few ids wanted", 200, 6.0f, 0.4f, 4.8f, 5},
        {"agents on both sides of zero", 120, 2.0f, 0.5f, 1.0f, 32},
        {"one id wanted", 50, 3.0f, 0.3f, 3.6f, 1},
    };
    for (const Case& c : cases) {
        std::uniform_real_distribution<float> place(-c.spread, c.spread);
        std::vector<Box> boxes;
        std::vector<Box> queries;
        for (int i = 0; i < c.agents; ++i) {
            const float x = place(random);
            const float z = place(random);
            boxes.push_back(AgentBox(x, z, c.radius));
            queries.push_back(AgentBox(x, z, c.range));
        }
        queries.push_back({5.0f, 5.0f, -5.0f, -5.0f});  // an empty box finds nothing
        queries.push_back({1e4f, 1e4f, 1e4f + 1.0f, 1e4f + 1.0f});
        ExpectSameAsDetour(boxes, c.radius * 3.0f, queries, c.maxIds, c.what);
    }
}

TEST(NeighbourGrid, AResetForgetsEveryBox) {
    NeighbourGrid grid;
    grid.Reset(1.0f);
    grid.Add(3, 0.1f, 0.1f, 0.4f, 0.4f);
    std::array<std::uint16_t, 4> ids{};
    ASSERT_EQ(grid.Query(-1, -1, 1, 1, ids.data(), 4), 1);
    EXPECT_EQ(ids[0], 3);
    grid.Reset(2.0f);
    EXPECT_EQ(grid.Query(-1, -1, 1, 1, ids.data(), 4), 0);
    grid.Add(1, 2.5f, 0.5f, 2.6f, 0.6f);
    EXPECT_EQ(grid.Query(-1, -1, 1, 1, ids.data(), 4), 0) << "another cell of the new size";
    // The query does not overlap the box, yet finds it: with 2 m cells, x 2.5 and x 3.9 both fall
    // in cell 1. With the old 1 m cells they would be in cells 2 and 3, so this also shows that
    // the new size took effect.
    EXPECT_EQ(grid.Query(3.9f, 0, 3.95f, 0.1f, ids.data(), 4), 1) << "the same cell";
}

}  // namespace
}  // namespace engine
