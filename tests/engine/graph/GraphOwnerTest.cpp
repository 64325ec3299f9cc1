/*
 * Runs GraphOwner components inside a World and checks when they tick their tree and what reaches
 * the object they sit on. SetGraph gives an owner an asset that others may share; the world's step
 * then begins the owner and ticks the owner's own instance of it, whose tasks act on the object's
 * components. The tests read the results from counters in the tasks, from the Sensor and from the
 * log. Task state lives in the instance, so a task can be looked up once there is one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GraphTestSupport.h"
#include "engine/assets/Resources.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/graph/GraphAsset.h"
#include "engine/graph/GraphOwner.h"
#include "engine/scene/ObjectBuilder.h"
#include "tests/support/ScopedSetting.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// The file is loaded on the first call and the asset is kept for the later ones. Tests can share
// it because each owner runs its own instance. A failed load would be kept too, as null.
std::shared_ptr<GraphAsset> Guard() {
    static const auto asset =
        GraphAsset::LoadFile(fs::path(STEALTH_TEST_DATA_DIR) / "graph/guard.graph.json");
    return asset;
}

// A one-leaf tree whose action succeeds each time it runs.
std::shared_ptr<GraphAsset> Counter() {
    // The one action ends in the tick that starts it, so a tick is a whole run of the tree and
    // `executes` counts the ticks that reached it.
    static const auto asset = GraphAsset::Parse(R"({"version": 1, "graph": "BehaviourTree",
        "prime": "count", "nodes": [{"id": "count", "kind": "ActionNode",
        "task": {"kind": "Test.Scripted", "fields": {"Result": "Success"}}}]})",
                                                "counter");
    return asset;
}

// The owner must already have an instance, and the node must exist and carry a Scripted task, as
// the cast is not checked at run time. The reference points into that instance and must not be
// used after the owner drops it.
Scripted& TaskOf(const GraphOwner& owner, std::string_view node) {
    return static_cast<Scripted&>(*owner.GraphInstance()->FindNode(node)->GetTask());
}

// Both components are in place before the world steps, so the typed task finds its sensor when the
// tree first runs. The pointers do not own anything and are valid while the world keeps the
// object.
struct Guarded {
    explicit Guarded(World& world, const std::string& name) {
        GameObject& object = world.CreateGameObject(name);
        sensor = &object.AddComponent<Sensor>();
        owner = &object.AddComponent<GraphOwner>();
        owner->SetGraph(Guard());
    }
    Sensor* sensor;
    GraphOwner* owner;
};

TEST(GraphOwner, RunsItsTreeOnItsObjectThroughBoundVariables) {
    ASSERT_TRUE(Guard());
    World world;
    Guarded g(world, "guard");
    // Setting the graph does not begin the owner; the first step does.
    EXPECT_FALSE(g.owner->HasBegun());
    world.Step(1.0f / 30);
    EXPECT_TRUE(g.owner->HasBegun());
    EXPECT_TRUE(g.owner->IsRunning());
    // The sensor starts at 0.25 and Alerting adds 1.0 once.
    EXPECT_FLOAT_EQ(g.sensor->alert, 1.25f) << "the typed task works on the owner's sensor";
    Scripted& walk = TaskOf(*g.owner, "walk");
    EXPECT_EQ(walk.executes, 1);
    world.Step(1.0f / 30);
    // The step that starts an action does not update it as well: the first step gives one execute,
    // the second the first update.
    EXPECT_EQ(walk.updates, 1);
    EXPECT_FLOAT_EQ(g.owner->GetBlackboard()->GetValue<float>("Alert").value_or(0), 1.25f);

    g.sensor->dead = true;  // read through the getter
    // This tick reads IsDead through the bound variable, so the change takes effect without the
    // tree being told. It leaves the branch of 'walk', which interrupts that action.
    world.Step(1.0f / 30);
    EXPECT_EQ(g.sensor->State(), 9) << "SetVariable wrote through the setter";
    EXPECT_EQ(g.sensor->setterCalls, 1);
    EXPECT_EQ(walk.interrupts, 1);
    EXPECT_EQ(TaskOf(*g.owner, "lie").executes, 1);
    world.Step(1.0f / 30);
    EXPECT_EQ(TaskOf(*g.owner, "lie").executes, 1);
    EXPECT_EQ(g.sensor->setterCalls, 1) << "the running branch is not entered again";
}

TEST(GraphOwner, OwnersOfOneAssetKeepSeparateTaskState) {
    World world;
    Guarded a(world, "a");
    Guarded b(world, "b");
    world.Step(1.0f / 30);
    // Both owners have started 'walk' by now, so the pause holds back updates and not the start.
    // Over the next three frames a gets 3 updates and b gets 0.
    b.owner->PauseGraph();
    world.RunFrames(3);
    ASSERT_NE(a.owner->GraphInstance(), b.owner->GraphInstance());
    Scripted& walkA = TaskOf(*a.owner, "walk");
    Scripted& walkB = TaskOf(*b.owner, "walk");
    EXPECT_EQ(walkA.updates, 3);
    EXPECT_EQ(walkB.updates, 0);
    // The agent of a task without a component type is the owner itself. Alerting, typed on Sensor,
    // gets the sensor instead.
    EXPECT_EQ(walkA.Agent(), a.owner);
    EXPECT_EQ(walkB.Agent(), b.owner);
    a.sensor->dead = true;
    world.Step(1.0f / 30);
    EXPECT_EQ(a.sensor->State(), 9);
    EXPECT_EQ(b.sensor->State(), 0);
    EXPECT_EQ(walkB.interrupts, 0);
}

// The count runs 0 until the first tick on demand, 2 after two of them, 2 while disabled, 4 after
// two running frames, and 4 when disabled again.
TEST(GraphOwner, TicksOnDemandWhilePausedAndNotAtAllWhenDisabled) {
    World world;
    GameObject& object = world.CreateGameObject("guard");
    auto& owner = object.AddComponent<GraphOwner>();
    // Has to be set before the first step, in which the owner begins and would otherwise start the
    // tree.
    owner.startOnBegin = false;
    owner.SetGraph(Counter());
    world.Step(1.0f / 30);
    EXPECT_TRUE(owner.HasBegun());
    EXPECT_FALSE(owner.IsRunning());
    EXPECT_EQ(owner.Tick(), Status::Resting) << "not started";
    Scripted& count = TaskOf(owner, "count");
    EXPECT_EQ(count.executes, 0);

    EXPECT_EQ(owner.StartGraph(), GraphStartResult::Started);
    EXPECT_EQ(count.executes, 0) << "starting does not tick";
    owner.PauseGraph();
    world.RunFrames(3);
    EXPECT_EQ(count.executes, 0) << "a paused owner is not ticked by the frame";
    EXPECT_EQ(owner.Tick(), Status::Success);
    EXPECT_EQ(owner.Tick(), Status::Success);
    EXPECT_EQ(count.executes, 2) << "each tick on demand runs the tree once";

    owner.SetEnabled(false);
    EXPECT_EQ(owner.Tick(), Status::Resting);
    EXPECT_EQ(count.executes, 2);
    owner.SetEnabled(true);

    // Disabling and enabling again did not lift the pause, so this call resumes the tree and the
    // next one finds it running.
    EXPECT_EQ(owner.StartGraph(), GraphStartResult::Resumed);
    EXPECT_EQ(owner.StartGraph(), GraphStartResult::AlreadyRunning);
    world.RunFrames(2);
    EXPECT_EQ(count.executes, 4) << "a running owner ticks once per frame";
    owner.SetEnabled(false);
    world.RunFrames(2);
    EXPECT_EQ(count.executes, 4);
}

TEST(GraphOwner, WithoutRepeatAnEndedTreeStops) {
    World world;
    GameObject& object = world.CreateGameObject("once");
    auto& owner = object.AddComponent<GraphOwner>();
    owner.repeat = false;
    owner.SetGraph(Counter());
    // The tree ends in the first of these frames. With repeat left on, the other two would run it
    // again and the count would be 3.
    world.RunFrames(3);
    EXPECT_FALSE(owner.IsRunning());
    EXPECT_EQ(TaskOf(owner, "count").executes, 1);
}

TEST(GraphOwner, TasksThatCannotInitialiseReportErrorOnce) {
    // Parallel lets both leaves be reached in the same tick, although the first one already ends
    // in an error.
    auto asset = GraphAsset::Parse(R"({"version": 1, "graph": "BehaviourTree", "prime": "p",
        "nodes": [{"id": "p", "kind": "Parallel", "fields": {"Policy": "FirstSuccess"},
                   "children": ["typed", "broken"]},
                  {"id": "typed", "kind": "ActionNode", "task": {"kind": "Test.Alerting"}},
                  {"id": "broken", "kind": "ActionNode", "task": {"kind": "Test.Broken"}}]})",
                                   "init");
    ASSERT_TRUE(asset);
    World world;
    // No Sensor is added, so Test.Alerting has nothing to work on. Test.Broken fails through the
    // text its OnInit returns, which becomes the end of the logged message.
    GameObject& object = world.CreateGameObject("Guard_01");
    auto& owner = object.AddComponent<GraphOwner>();
    owner.SetGraph(asset);
    LogCapture log;
    world.Step(1.0f / 30);
    Graph& graph = *owner.GraphInstance();
    EXPECT_EQ(graph.FindNode("typed")->GetStatus(), Status::Error);
    EXPECT_EQ(graph.FindNode("broken")->GetStatus(), Status::Error);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Task 'Test.Alerting' of node 'typed' needs a component "
                             "'Test.Graph.Sensor' on 'Guard_01'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Task 'Test.Broken' of node 'broken' on 'Guard_01' failed to "
                             "initialise: the wiring is missing"));
    world.RunFrames(3);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u) << "reported once, not on every tick";
    // A task whose OnInit failed is not executed, neither in the first tick nor in the later ones.
    EXPECT_EQ(static_cast<Broken&>(*graph.FindNode("broken")->GetTask()).executes, 0);
}

TEST(GraphOwner, AnOwnerWithoutAGraphSaysSo) {
    World world;
    GameObject& object = world.CreateGameObject("empty");
    // Capturing starts before the component is added, so the check does not depend on whether the
    // complaint comes then or at the first step.
    LogCapture log;
    auto& owner = object.AddComponent<GraphOwner>();
    world.Step(1.0f / 30);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GraphOwner on 'empty' has no graph"));
    EXPECT_EQ(owner.StartGraph(), GraphStartResult::NoGraph);
    EXPECT_EQ(owner.Tick(), Status::Resting);
    // Without an instance there is no blackboard, so callers have to test for null.
    EXPECT_EQ(owner.GetBlackboard(), nullptr);
}

TEST(GraphOwner, DestroyingTheOwnerStopsItsRunningActions) {
    World world;
    Guarded g(world, "guard");
    world.Step(1.0f / 30);
    // The log is one static list for the whole program, and the step above has just put
    // "walk:Execute" into it.
    TaskLog().clear();
    world.Destroy(&g.owner->GetGameObject());
    // The step leaves room for a destruction that is carried out later than the call to Destroy.
    world.Step(1.0f / 30);
    const std::vector<std::string> expected = {"walk:Interrupted"};
    EXPECT_EQ(TaskLog(), expected);
}

TEST(GraphOwner, AnAuthoredOwnerLoadsItsGraphThroughResources) {
    const test_support::ScopedResourcesRoot resources(STEALTH_TEST_DATA_DIR);
    World world;
    ObjectBuilder builder(world, world.CreateScene("level"), "level.json");
    builder.LoadFromResources();
    GameObject* guard = builder.BuildObjectTree(nlohmann::json::parse(R"({"id": 1, "name": "Guard",
        "components": [{"id": 2, "type": "Test.Graph.Sensor"},
                       {"id": 3, "type": "GraphOwner",
                        "fields": {"Graph": "graph/guard", "Repeat": false}}]})"),
                                                nullptr);
    builder.Finish();
    ASSERT_TRUE(guard);
    EXPECT_EQ(builder.Warnings(), 0);
    auto* owner = guard->GetComponent<GraphOwner>();
    ASSERT_TRUE(owner && owner->graph);
    // An owner repeats by default, so false shows that the field was read from the JSON.
    EXPECT_FALSE(owner->repeat);
    world.Step(1.0f / 30);
    EXPECT_FLOAT_EQ(guard->GetComponent<Sensor>()->alert, 1.25f);
}

// A task that swaps its owner's graph while the tree runs.
class Swapper : public ActionTask {
protected:
    void OnExecute() override {
        // The call has to leave the running instance alone: this task belongs to it and still
        // calls EndAction afterwards. The cast holds because an untyped task's agent is the
        // GraphOwner.
        static_cast<GraphOwner*>(Agent())->SetGraph(nullptr);
        EndAction(true);
    }
};
// Initialising this constant registers the kind before the tests run, so the JSON below can name
// it.
const bool kSwapper = [] {
    RegisterKind<Swapper>("Test.Swapper").Base<ActionTask>();
    return true;
}();

TEST(GraphOwner, TheGraphCannotBeReplacedFromInsideItsTick) {
    auto asset = GraphAsset::Parse(R"({"version": 1, "graph": "BehaviourTree", "prime": "s",
        "nodes": [{"id": "s", "kind": "ActionNode", "task": {"kind": "Test.Swapper"}}]})",
                                   "swap");
    World world;
    auto& owner = world.CreateGameObject("swapper").AddComponent<GraphOwner>();
    owner.SetGraph(asset);
    LogCapture log;
    world.Step(1.0f / 30);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be replaced during its tick"));
    EXPECT_EQ(owner.graph, asset);
    // The same call between ticks is accepted and drops the instance along with the asset.
    owner.SetGraph(nullptr);
    EXPECT_EQ(owner.GraphInstance(), nullptr);
}

}  // namespace
}  // namespace engine::test
