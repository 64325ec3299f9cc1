#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSources.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/BoxCollider.h"

namespace engine {
namespace {

// A 20 x 20 m floor, a wall across it with a gap at one end, a trigger and a
// collider on an excluded layer that would otherwise close the gap.
class ColliderGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        Box("Wall", {-2, 1, 0}, {16, 2, 0.5f});
        Box("Trigger", {8, 1, 0}, {4, 2, 0.5f}).SetIsTrigger(true);
        BoxCollider& hidden = Box("OtherLayer", {8, 1, 0}, {4, 2, 0.5f});
        hidden.GetGameObject().SetLayer(5);
    }

    BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size) {
        GameObject& object = world.CreateGameObject(name);
        object.GetTransform().SetPosition(position);
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }

    World world;
};

TEST_F(ColliderGeometry, SolidCollidersOfIncludedLayersBecomeTheMesh) {
    NavMeshBuildConfig config;
    config.includedLayers = ~LayerMask::FromLayer(5);
    NavMeshBuildInput input;
    NavMeshSources::Collect(*world.ActiveScene(), config, input);
    EXPECT_EQ(input.TriangleCount(), 24u) << "floor and wall only: 12 triangles each";

    ASSERT_EQ(NavigationService::Of(world).Build(*world.ActiveScene(), config, std::move(input)),
              NavMeshBuildStatus::Built);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    // The wall spans x from -10 to 6: the way round its open end is about
    // 16.4 m, straight through would be 10 m, and the trigger and the
    // excluded collider in the gap do not close it.
    EXPECT_GT(path.Length(), 16.0f);
    bool passesTheEnd = false;
    for (const Vector3& corner : path.Corners()) {
        passesTheEnd = passesTheEnd || corner.x > 6.0f;
    }
    EXPECT_TRUE(passesTheEnd);
}

}  // namespace
}  // namespace engine
