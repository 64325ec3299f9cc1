/*
 * Stores one item for every cell a box covers, then answers a query by binary search for the start
 * of each row. Reset comes first, then the boxes, then the queries; the first query after an Add
 * sorts the items, so mixing the two costs a sort each time.
 */
#include "engine/navigation/NeighbourGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

void NeighbourGrid::Reset(float cellSize) {
    // As Detour computes it, so that a coordinate falls in the same cell.
    invCellSize_ = 1.0f / cellSize;
    items_.clear();
    sorted_ = true;
}

int NeighbourGrid::CellOf(float v) const {
    // Rounding down keeps negative cells apart: with cell size 2, -1 falls in cell -1, where a
    // plain cast would put it in cell 0 beside +1.
    return static_cast<int>(std::floor(v * invCellSize_));
}

std::uint64_t NeighbourGrid::Key(int x, int z) {
    // Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7FFFFFFF and 0
    // becomes 0x80000000. With the row in the high half, a row's cells lie next to each other.
    const auto row = static_cast<std::uint32_t>(z) ^ 0x80000000u;
    const auto column = static_cast<std::uint32_t>(x) ^ 0x80000000u;
    return (static_cast<std::uint64_t>(row) << 32) | column;
}

void NeighbourGrid::Add(std::uint16_t id, float minX, float minZ, float maxX, float maxZ) {
    const int x0 = CellOf(minX);
    const int z0 = CellOf(minZ);
    const int x1 = CellOf(maxX);
    const int z1 = CellOf(maxZ);
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            items_.push_back({Key(x, z), static_cast<std::uint32_t>(items_.size()), id});
        }
    }
    if (takenBy_.size() <= id) {
        takenBy_.resize(static_cast<std::size_t>(id) + 1, 0);
    }
    sorted_ = false;
}

void NeighbourGrid::Sort() {
    // Within a cell the box added last comes first.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.order > b.order;
    });
    sorted_ = true;
}

int NeighbourGrid::Query(float minX, float minZ, float maxX, float maxZ, std::uint16_t* ids,
                         int maxIds) {
    if (!sorted_) {
        Sort();
    }
    // Zero marks an id not yet taken, so when the counter wraps the marks are cleared and counting
    // restarts at 1.
    if (++query_ == 0) {
        std::fill(takenBy_.begin(), takenBy_.end(), 0);
        query_ = 1;
    }
    const int x0 = CellOf(minX);
    const int x1 = CellOf(maxX);
    const int z1 = CellOf(maxZ);
    int n = 0;
    const auto byCell = [](const Item& item, std::uint64_t key) { return item.cell < key; };
    for (int z = CellOf(minZ); z <= z1; ++z) {
        const std::uint64_t last = Key(x1, z);
        auto it = std::lower_bound(items_.begin(), items_.end(), Key(x0, z), byCell);
        for (; it != items_.end() && it->cell <= last; ++it) {
            if (takenBy_[it->id] == query_) {
                continue;
            }
            if (n >= maxIds) {
                return n;
            }
            takenBy_[it->id] = query_;
            ids[n++] = it->id;
        }
    }
    return n;
}

}  // namespace engine
