#pragma once

// Fixtures of the navigation tests: a world with a scene, walkable geometry made of boxes, and
// a mesh built from it directly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/math/Bounds.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuildConfig.h"
#include "engine/navigation/NavMeshBuildInput.h"
#include "engine/navigation/NavigationService.h"

namespace engine::nav_test {

// A box from its minimum and maximum corners.
inline Bounds Box(const Vector3& min, const Vector3& max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

// A floor slab whose top is at height 0, from (x0, z0) to (x1, z1).
inline Bounds Floor(float x0, float z0, float x1, float z1) {
    return Box({x0, -0.2f, z0}, {x1, 0.0f, z1});
}

// A wall 2 m high standing on the floor.
inline Bounds Wall(float x0, float z0, float x1, float z1) {
    return Box({x0, 0.0f, z0}, {x1, 2.0f, z1});
}

inline NavMeshBuildInput Geometry(const std::vector<Bounds>& boxes) {
    NavMeshBuildInput input;
    for (const Bounds& b : boxes) {
        input.AddBox(b);
    }
    return input;
}

// The settings the fixtures use: 0.3 m agents on 0.1 m cells, tiles of 32 cells (3.2 m) so
// that even small fixtures span several tiles.
inline NavMeshBuildConfig TestConfig() {
    NavMeshBuildConfig c;
    c.agentRadius = 0.3f;
    c.tileSize = 32;
    return c;
}

// A world with one scene whose mesh is built from the boxes.
class NavWorld {
public:
    explicit NavWorld(const std::vector<Bounds>& boxes,
                      const NavMeshBuildConfig& config = TestConfig())
        : scene_(world_.CreateScene("Level")) {
        Rebuild(boxes, config);
    }
    void Rebuild(const std::vector<Bounds>& boxes,
                 const NavMeshBuildConfig& config = TestConfig()) {
        const NavMeshBuildStatus status = Service().Build(scene_, config, Geometry(boxes));
        EXPECT_EQ(status, NavMeshBuildStatus::Built);
    }
    // An agent on a new object of the scene, standing at `at`.
    NavMeshAgent& AddAgent(const char* name, const Vector3& at) {
        GameObject& o = world_.CreateGameObject(name, &scene_);
        o.GetTransform().SetPosition(at);
        return o.AddComponent<NavMeshAgent>();
    }
    [[nodiscard]] World& GetWorld() { return world_; }
    [[nodiscard]] Scene& GetScene() { return scene_; }
    [[nodiscard]] NavigationService& Service() { return NavigationService::Of(world_); }

    // Runs frames of 1/30 s until `done` holds; false when `limit` frames pass first.
    template <class F>
    bool RunUntil(F&& done, int limit, int* frames = nullptr) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                if (frames) {
                    *frames = i;
                }
                return true;
            }
            world_.Step(1.0f / 30.0f);
        }
        return done();
    }

private:
    World world_;
    Scene& scene_;
};

// A straight corridor 20 m long (x 0..20) and 3 m wide (z 0..3), walled along both sides and
// open at its ends; its walkable centre line is z = 1.5.
inline std::vector<Bounds> Corridor() {
    return {Floor(0, 0, 20, 3), Wall(0, -0.2f, 20, 0), Wall(0, 3, 20, 3.2f)};
}

// The fixture of the path tests: a 20 x 10 m floor (x 0..20, z 0..10) with a wall across
// x 9.8..10.2 from z 0 to 7, leaving a 3 m gap at the far side, and a closed room
// (x 14..18, z 1..4) whose inside cannot be reached.
inline std::vector<Bounds> WallAndRoom() {
    return {Floor(0, 0, 20, 10),   Wall(9.8f, 0, 10.2f, 7), Wall(14, 1, 18, 1.4f),
            Wall(14, 3.6f, 18, 4), Wall(14, 1, 14.4f, 4),   Wall(17.6f, 1, 18, 4)};
}

}  // namespace engine::nav_test
