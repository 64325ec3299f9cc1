/*
 * Follows a navigation mesh through the life of its scene: built during loading if the scene holds
 * settings, dropped when it is unloaded, and replaced by a rebuild that keeps the agents and their
 * destinations. The loading tests pass a JSON scene to the scene manager while a registered source
 * supplies the geometry, so the source has to exist before the load. A probe component in the
 * scene records what it finds in Awake and Start, and the test reads it after the first step.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSources.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/navigation/NavTestSupport.h"

namespace engine {
namespace {

using namespace nav_test;

// Notes what the navigation layer looks like from a scene object's Awake and Start.
class NavProbe : public Behaviour {
public:
    // Each default is the opposite of what the test expects, or out of its range, so a callback
    // that never ran shows up as a failure.
    bool meshAtAwake = true;
    bool meshAtStart = false;
    bool agentOnMeshAtStart = false;
    float heightAtStart = -1;

protected:
    void Awake() override { meshAtAwake = NavMesh::Exists(); }
    void Start() override {
        meshAtStart = NavMesh::Exists();
        if (auto* agent = GetComponent<NavMeshAgent>()) {
            agentOnMeshAtStart = agent->IsOnNavMesh();
            heightAtStart = GetTransform().Position().y;
        }
    }
};

// Registers the type during static initialisation, so that its name is known before a test loads
// JSON that uses it. The bool only gives the initialiser something to set.
const bool kRegistered = [] {
    RegisterType<NavProbe>("Test.Nav.Probe").Base<Behaviour>();
    return true;
}();

// The walkable geometry of scenes named "Yard": the wall-and-room fixture, and the layers
// the settings asked for.
class YardSource {
public:
    // The callback holds `this`, so the registration must end with the object, which the
    // destructor sees to. The tests declare the source before the world so that it outlives it.
    YardSource()
        : id_(NavMeshSources::Register(
              "Yard", [this](const Scene& s, const NavMeshBuildConfig& c, NavMeshBuildInput& in) {
                  // Sources are registered globally and not per scene, so this one has to pick its
                  // scene by name.
                  if (s.Name() == "Yard") {
                      layers_ = c.includedLayers.value;
                      in.Append(Geometry(WallAndRoom()));
                  }
              })) {}
    ~YardSource() { (void)NavMeshSources::Unregister(id_); }
    [[nodiscard]] std::uint32_t Layers() const { return layers_; }

private:
    int id_;
    // Stays 0 until a build has asked this source for geometry.
    std::uint32_t layers_ = 0;
};

nlohmann::json YardScene(bool withSettings) {
    nlohmann::json objects = nlohmann::json::array();
    if (withSettings) {
        objects.push_back(nlohmann::json::parse(R"({"id": 1, "name": "Navigation",
            "components": [{"type": "engine.NavMeshBuildSettings",
                            "fields": {"AgentRadius": 0.3, "TileSize": 32, "IncludedLayers": 9}}]})"));
    }
    // The guard starts 0.3 m above the floor, so a height of 0 in Start shows that it was placed
    // on the mesh.
    objects.push_back(nlohmann::json::parse(R"({"id": 2, "name": "Guard", "position": [5, 0.3, 2],
        "components": [{"type": "engine.NavMeshAgent", "fields": {"Speed": 2, "AvoidancePriority": 7}},
                       {"type": "Test.Nav.Probe"}]})"));
    // A list of pairs that each begin with a string becomes a JSON object, not an array.
    return {{"version", 1}, {"objects", objects}};
}

TEST(NavSceneTest, AMeshIsBuiltWhenTheSceneHasLoadedBeforeAnyStart) {
    YardSource source;
    World world;
    SceneManager& scenes = SceneManager::Of(world);
    Scene* yard =
        scenes.LoadSceneFromJson(YardScene(true), "Yard", "Yard.json", LoadSceneMode::Single);
    ASSERT_NE(yard, nullptr);
    // Checked before any step: loading alone must have built the mesh.
    EXPECT_TRUE(NavMesh::Exists());
    EXPECT_EQ(source.Layers(), 9u) << "providers get the scene's settings";
    GameObject* guard = world.Find("Guard");
    ASSERT_NE(guard, nullptr);
    auto* agent = guard->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(agent->Speed(), 2.0f);
    EXPECT_EQ(agent->AvoidancePriority(), 7);
    // Gives the probe its Start; the fields set there are read only after this.
    world.Step(1.0f / 30);
    const auto* probe = guard->GetComponent<NavProbe>();
    EXPECT_FALSE(probe->meshAtAwake);
    EXPECT_TRUE(probe->meshAtStart);
    EXPECT_TRUE(probe->agentOnMeshAtStart);
    EXPECT_NEAR(probe->heightAtStart, 0.0f, 0.01f) << "placed on the floor";

    world.UnloadScene(*yard);
    EXPECT_FALSE(NavMesh::Exists()) << "dropped with its scene";
}

TEST(NavSceneTest, ASceneWithoutSettingsGetsNoMesh) {
    YardSource source;
    World world;
    LogCapture log;
    ASSERT_NE(SceneManager::Of(world).LoadSceneFromJson(YardScene(false), "Yard", "Yard.json",
                                                        LoadSceneMode::Single),
              nullptr);
    EXPECT_FALSE(NavMesh::Exists());
    world.Step(1.0f / 30);
    auto* agent = world.Find("Guard")->GetComponent<NavMeshAgent>();
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({15, 0, 6}));
    // Covers the load, the step and the refused SetDestination, which reports through its return
    // value alone.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "no mesh is not a fault";
}

TEST(NavSceneTest, RebuildingPlacesAgentsOnTheNewMesh) {
    NavWorld w({Floor(0, 0, 10, 10)});
    NavMeshAgent& agent = w.AddAgent("Guard", {5, 0, 5});
    GameObject& o = agent.GetGameObject();
    ASSERT_TRUE(agent.SetDestination({8, 0, 5}));
    // The new floor's top is at y 0.5, half a metre above the old one. No frame runs before the
    // next two checks, so the rebuild itself must lift the agent.
    w.Rebuild({Box({0, 0.3f, 0}, {10, 0.5f, 10})});
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_NEAR(o.GetTransform().Position().y, 0.5f, 0.01f);
    w.GetWorld().RunFrames(60);
    // The destination was set at height 0 but is reached at 0.5, on the new floor, without being
    // set again.
    EXPECT_LT(Vector3::Distance(o.GetTransform().Position(), {8, 0.5f, 5}), 1e-3f)
        << "its destination is kept";
}

}  // namespace
}  // namespace engine
