#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The agents' boxes by cell of a square grid in the horizontal plane, for
// the neighbour search of the steering step. A query gives the same ids in
// the same order as Detour's proximity grid fed the same boxes in the same
// order: cell rows from low to high, cells from low to high within a row,
// within a cell the box added last first, each id once, and it stops at
// `maxIds`, leaving out the ids after. The steering keeps only the first
// ids a crowded query finds, so that order is what it sees. Unlike Detour's
// buckets, the cells are kept sorted, so a query walks only its own cells.
class NeighbourGrid {
public:
    // Empties the grid and sets its cell size (metres, > 0).
    void Reset(float cellSize);
    // Adds the box [minX, maxX] x [minZ, maxZ] (metres) under `id`.
    void Add(std::uint16_t id, float minX, float minZ, float maxX, float maxZ);
    // Writes up to `maxIds` ids of boxes sharing a cell with the query box to
    // `ids` (caller-owned, room for `maxIds`) and returns how many it wrote.
    int Query(float minX, float minZ, float maxX, float maxZ, std::uint16_t* ids, int maxIds);

private:
    struct Item {
        std::uint64_t cell;  // row, then column, each offset to be unsigned
        std::uint32_t order;
        std::uint16_t id;
    };
    [[nodiscard]] int CellOf(float v) const;
    [[nodiscard]] static std::uint64_t Key(int x, int z);
    void Sort();

    float invCellSize_ = 1.0f;
    std::vector<Item> items_;
    bool sorted_ = true;
    // Per id, the query that last took it (instead of searching the ids taken).
    std::vector<std::uint32_t> takenBy_;
    std::uint32_t query_ = 0;
};

}  // namespace engine
