/*
 * Keeps the cuts in the navigation mesh in step with the obstacles in the scene. Each record
 * remembers which mesh holds its cut, under which reference and with what shape; a reference of 0
 * means no cut. Sync compares that with the obstacle's present state, lifts outdated cuts and
 * makes new ones, and leaves what the tile cache has no room for to a later call.
 */
#include "engine/navigation/NavObstacleCarver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "engine/navigation/NavMeshData.h"

namespace engine {

namespace {

// Turning by more than this cuts again.
constexpr float kTurnThreshold = 1.0f * Mathf::Deg2Rad;
constexpr float kResizeThreshold = 1e-3f;

}  // namespace

// Enabling an obstacle again may find its record still here, so a known one is not added twice.
void NavObstacleCarver::Add(NavMeshObstacle& obstacle) {
    const bool known = std::any_of(records_.begin(), records_.end(),
                                   [&](const Record& r) { return r.obstacle == &obstacle; });
    if (!known) {
        records_.push_back(Record{Ref<NavMeshObstacle>(obstacle), 0, 0, {}, false});
    }
}

const NavMeshObstacle* NavObstacleCarver::Live(const Record& record) {
    const NavMeshObstacle* o = record.obstacle.Get();
    return o != nullptr && o->IsActiveAndEnabled() && !o->IsDestroying() ? o : nullptr;
}

bool NavObstacleCarver::Wants(const Record& record) {
    const NavMeshObstacle* o = Live(record);
    return o != nullptr && o->Carving();
}

// Reads the obstacle without a null check, so callers test Wants first.
bool NavObstacleCarver::Moved(const Record& record) {
    const NavObstacleShape now = record.obstacle->WorldShape();
    // The remainder takes the short way round: from 179 to -179 degrees is a turn of 2, not 358.
    const float turn =
        std::fabs(std::remainder(now.yawRadians - record.cut.yawRadians, 2 * Mathf::PI));
    // Measured from the last cut, not the last frame, so slow drift adds up: at 0.04 m a frame, a
    // 0.1 m threshold is passed on the third.
    return Vector3::Distance(now.center, record.cut.center) >
               record.obstacle->CarvingMoveThreshold() ||
           turn > kTurnThreshold ||
           (now.halfExtents - record.cut.halfExtents).Magnitude() > kResizeThreshold;
}

void NavObstacleCarver::Sync(NavMeshData& mesh, const MeshById& meshById) {
    for (Record& r : records_) {
        const bool wants = Wants(r);
        if (r.ref != 0 && (r.meshId != mesh.Id() || !wants || Moved(r))) {
            NavMeshData* owner = meshById(r.meshId);
            // When the mesh that held the cut no longer exists there is nothing to lift, and the
            // reference is simply dropped.
            if (owner == nullptr || owner->RemoveObstacle(r.ref)) {
                r.ref = 0;
            } else {
                // The reference must survive, or the old cut could never be removed.
                continue;  // the cache is busy; lift it next frame
            }
        }
        if (r.ref != 0 || !wants) {
            continue;
        }
        const NavObstacleShape shape = r.obstacle->WorldShape();
        switch (mesh.AddBoxObstacle(shape.center, shape.halfExtents, shape.yawRadians, r.ref)) {
            case NavObstacleAdd::Added:
                r.meshId = mesh.Id();
                r.cut = shape;
                break;
            case NavObstacleAdd::Busy:
                r.ref = 0;
                break;
            case NavObstacleAdd::Full:
                r.ref = 0;
                // Adding is tried again on each Sync, so the flag limits the warning to one per
                // record.
                if (!r.warnedFull) {
                    r.warnedFull = true;
                    Debug::LogWarningFormat(
                        "Navigation obstacle '{0}' cannot carve: the mesh of '{1}' holds its "
                        "maximum number of obstacles",
                        r.obstacle->Name(), mesh.Owner());
                }
                break;
        }
    }
    // Obstacles that neither carve nor are followed any longer; OnEnable adds them again.
    std::erase_if(records_, [](const Record& r) {
        const NavMeshObstacle* o = r.obstacle.Get();
        // A disabled obstacle whose cut is still waiting to be lifted keeps its record until that
        // succeeds.
        return r.ref == 0 && (o == nullptr || !o->IsActiveAndEnabled());
    });
}

bool NavObstacleCarver::Pending(const NavMeshData& mesh) const {
    return std::any_of(records_.begin(), records_.end(), [&](const Record& r) {
        const bool cutHere = r.ref != 0 && r.meshId == mesh.Id();
        const bool wants = Wants(r);
        // A cut left in another mesh counts as pending too, even if the obstacle no longer wants
        // one.
        return wants != cutHere || (wants && Moved(r)) || (r.ref != 0 && r.meshId != mesh.Id());
    });
}

void NavObstacleCarver::Blockers(std::vector<NavObstacleShape>& out) const {
    for (const Record& r : records_) {
        const NavMeshObstacle* o = Live(r);
        if (o != nullptr && !o->Carving()) {
            // Appends without clearing, so the caller empties `out` if it reuses it.
            out.push_back(o->WorldShape());
        }
    }
}

}  // namespace engine
