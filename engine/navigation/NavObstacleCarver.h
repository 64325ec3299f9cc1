#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/navigation/NavMeshObstacle.h"

namespace engine {

class NavMeshData;

// Keeps the tile cache's obstacles in line with the NavMeshObstacle components: each frame it
// cuts those that should carve and are not cut (or moved), and lifts cuts whose obstacle was
// disabled, stopped carving or was destroyed. The cache may refuse a request for a frame when
// its queue is full; the request is made again the next frame.
class NavObstacleCarver {
public:
    using MeshById = std::function<NavMeshData*(int meshId)>;

    // Starts following an obstacle (again); harmless when already followed.
    void Add(NavMeshObstacle& obstacle);
    // Brings `mesh` up to date; cuts left in other meshes are lifted through `meshById`.
    void Sync(NavMeshData& mesh, const MeshById& meshById);
    // Some obstacle wants a change that `mesh` has not been sent yet.
    [[nodiscard]] bool Pending(const NavMeshData& mesh) const;
    // The boxes of enabled obstacles that do not carve (agents keep out of them locally).
    void Blockers(std::vector<NavObstacleShape>& out) const;
    [[nodiscard]] std::size_t Count() const { return records_.size(); }

private:
    struct Record {
        Ref<NavMeshObstacle> obstacle;
        int meshId = 0;
        std::uint32_t ref = 0;  // 0: nothing cut
        NavObstacleShape cut;
        bool warnedFull = false;
    };

    // The record's obstacle while it is active, enabled and not being destroyed; else null.
    [[nodiscard]] static const NavMeshObstacle* Live(const Record& record);
    [[nodiscard]] static bool Wants(const Record& record);
    [[nodiscard]] static bool Moved(const Record& record);

    std::vector<Record> records_;
};

}  // namespace engine
