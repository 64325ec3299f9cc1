#pragma once

// A small scene for the physics tests: a floor whose top is at y = 0 and two
// walls across the +z axis, the first on the layer "Wall" at z = 5 and the
// second on "Glass" at z = 10 (both 0.2 m thick, 3 m high).

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace engine::test {

inline constexpr int kWallLayer = 8;
inline constexpr int kGlassLayer = 9;
inline constexpr int kFloorLayer = 10;

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        Layers::Register(kWallLayer, "Wall");
        Layers::Register(kGlassLayer, "Glass");
        Layers::Register(kFloorLayer, "Floor");
    }
    ~PhysicsTest() override { Layers::ResetToDefaults(); }

    // A new object at `position` on `layer` carrying a collider of type T.
    template <class T>
    T& Make(std::string name, const Vector3& position, int layer = 0) {
        GameObject& o = world.CreateGameObject(std::move(name));
        o.SetLayer(layer);
        o.GetTransform().SetPosition(position);
        return o.AddComponent<T>();
    }
    BoxCollider& MakeBox(std::string name, const Vector3& position, const Vector3& size,
                         int layer = 0) {
        BoxCollider& box = Make<BoxCollider>(std::move(name), position, layer);
        box.SetSize(size);
        return box;
    }
    void BuildFloorAndWalls() {
        floor = &MakeBox("Floor", {0, -0.5f, 0}, {40, 1, 40}, kFloorLayer);
        floor->SetMaterialName("Concrete");
        wall = &MakeBox("Wall", {0, 1.5f, 5}, {10, 3, 0.2f}, kWallLayer);
        glass = &MakeBox("Glass", {0, 1.5f, 10}, {10, 3, 0.2f}, kGlassLayer);
    }
    // Runs one frame that holds exactly one fixed step.
    void FixedStep() { world.Step(world.GetClock().FixedDeltaTime()); }

    World world;
    BoxCollider* floor = nullptr;
    BoxCollider* wall = nullptr;
    BoxCollider* glass = nullptr;
};

}  // namespace engine::test
