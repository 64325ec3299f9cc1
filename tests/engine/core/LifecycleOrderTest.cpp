/*
 * Fixes the order in which components receive their hooks, both while running and during teardown.
 * Recorder components write "label:hook" entries to a log shared through CallLog, and the tests
 * compare the labels or whole entries with an expected order. Because the log outlives a single
 * world, it has to be cleared just before the action being measured. Running order goes by
 * execution order and then by first waking, while teardown follows the object tree and disregards
 * execution order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/engine/TestComponents.h"

namespace engine {
namespace {

using test::CallLog;
using test::Recorder;
using Log = std::vector<std::string>;

// Keeps the entries whose part after the first colon equals the hook and returns their labels in
// log order, so "a:Update" yields "a" for "Update". Labels must not contain a colon themselves.
Log Only(std::string_view hook) {
    Log out;
    for (const auto& entry : CallLog()) {
        if (std::string_view(entry).substr(entry.find(':') + 1) == hook) {
            out.push_back(entry.substr(0, entry.find(':')));
        }
    }
    return out;
}

class LifecycleOrder : public ::testing::Test {
protected:
    // The log is shared between tests, so entries from an earlier test would otherwise appear in
    // this one.
    void SetUp() override { CallLog().clear(); }
    World world;
};

// Components of equal execution order run in the order they first woke.
TEST_F(LifecycleOrder, TiesAtEqualOrderRunInTheOrderTheyFirstWoke) {
    struct Case {
        const char* what;
        std::vector<int> orders;  // execution order of components a, b, c, d, in creation order
        Log expected;
    };
    const Case cases[] = {
        {"all at 0", {0, 0, 0, 0}, {"a", "b", "c", "d"}},
        {"ties inside two orders", {5, -5, 5, -5}, {"b", "d", "a", "c"}},
        {"one apart", {0, 0, -1, 0}, {"c", "a", "b", "d"}},
    };
    // In the second case b and d share -5 and run first, then a and c at 5; within each pair the
    // creation order holds.
    for (const Case& c : cases) {
        CallLog().clear();
        // A world per case keeps the components of earlier cases from being stepped along with the
        // new ones.
        World local;
        for (std::size_t i = 0; i < c.orders.size(); ++i) {
            const std::string label(1, static_cast<char>('a' + i));
            local.CreateGameObject(label).AddComponent<Recorder>(label, c.orders[i]);
        }
        local.Step(1.0f / 30);
        EXPECT_EQ(Only("Start"), c.expected) << c.what;
        EXPECT_EQ(Only("Update"), c.expected) << c.what;
        EXPECT_EQ(Only("LateUpdate"), c.expected) << c.what;
        // The second frame shows that the order is stable and not just a result of the first
        // start.
        CallLog().clear();
        local.Step(1.0f / 30);
        EXPECT_EQ(Only("Update"), c.expected) << c.what << ", second frame";
    }
}

TEST_F(LifecycleOrder, TiesInALoadedTreeFollowTheTreeDepthFirstAndStayAfterReEnabling) {
    Scene& scene = world.CreateScene("s");
    GameObject& root = world.CreateDeferred("root", scene);
    GameObject& left = world.CreateDeferred("left", scene, &root);
    GameObject& leaf = world.CreateDeferred("leaf", scene, &left);
    GameObject& right = world.CreateDeferred("right", scene, &root);
    // Components are added in an order unlike the tree's, starting with the last child, so an
    // order by adding would fail the checks below.
    right.AddComponent<Recorder>("right");
    leaf.AddComponent<Recorder>("leaf");
    root.AddComponent<Recorder>("root1");
    root.AddComponent<Recorder>("root2");
    left.AddComponent<Recorder>("left");
    GameObject* roots[] = {&root};
    // Given the root alone, this wakes the whole tree; the Awake check also proves that adding
    // components to deferred objects hadn't woken them in the order of adding.
    world.FinishConstruction(roots);
    const Log treeOrder{"root1", "root2", "left", "leaf", "right"};
    EXPECT_EQ(Only("Awake"), treeOrder);
    world.Step(1.0f / 30);
    EXPECT_EQ(Only("Update"), treeOrder);

    // Switching off and on again keeps each component's place.
    left.SetActive(false);
    root.GetComponent<Recorder>()->SetEnabled(false);
    // left comes back before the component on root, so if places were given by the time of
    // enabling, root's component would now run last.
    left.SetActive(true);
    root.GetComponent<Recorder>()->SetEnabled(true);
    CallLog().clear();
    world.Step(1.0f / 30);
    EXPECT_EQ(Only("Update"), treeOrder);
}

// Destroying or deactivating a subtree: OnDisable of every component first,
// then OnDestroy of every component, each pass parent before children
// (depth-first, children in order) and components in the order added.
TEST_F(LifecycleOrder, SubtreeDisablesThenDestroysParentFirstDepthFirst) {
    // Builds the same five-component tree for each way of tearing it down. Siblings a and b take
    // their order from the SetParent calls.
    auto build = [&](World& w) {
        GameObject& root = w.CreateGameObject("root");
        GameObject& a = w.CreateGameObject("a");
        GameObject& a1 = w.CreateGameObject("a1");
        GameObject& b = w.CreateGameObject("b");
        a.GetTransform().SetParent(&root.GetTransform());
        a1.GetTransform().SetParent(&a.GetTransform());
        b.GetTransform().SetParent(&root.GetTransform());
        // The orders 10 and -10 would make root2 update before root1; teardown must still take
        // root1 first, as it was added first.
        root.AddComponent<Recorder>("root1", 10);
        root.AddComponent<Recorder>("root2", -10);
        a.AddComponent<Recorder>("a");
        a1.AddComponent<Recorder>("a1");
        b.AddComponent<Recorder>("b");
        return &root;
    };
    const Log order{"root1", "root2", "a", "a1", "b"};

    GameObject* deferred = build(world);
    world.Step(1.0f / 30);
    CallLog().clear();
    // Only requests the destruction here; the following Step carries it out.
    world.Destroy(deferred);
    world.Step(1.0f / 30);
    Log hooks;
    for (const auto& e : CallLog()) {
        // The step may log other hooks of the frame, so the teardown entries are picked out before
        // comparing.
        if (e.ends_with(":OnDisable") || e.ends_with(":OnDestroy")) {
            hooks.push_back(e);
        }
    }
    Log expected;
    for (const auto& l : order) {
        expected.push_back(l + ":OnDisable");
    }
    for (const auto& l : order) {
        expected.push_back(l + ":OnDestroy");
    }
    EXPECT_EQ(hooks, expected) << "deferred destruction";

    CallLog().clear();
    GameObject* immediate = build(world);
    // Clears what building the tree logged, so that teardown alone remains.
    CallLog().clear();
    world.DestroyImmediate(immediate);
    hooks.clear();
    for (const auto& e : CallLog()) {
        // No filter this time: the complete log must match, so any additional hook would fail the
        // test.
        hooks.push_back(e);
    }
    EXPECT_EQ(hooks, expected) << "immediate destruction";

    CallLog().clear();
    GameObject* deactivated = build(world);
    CallLog().clear();
    // This tree is switched off and not destroyed, so OnDisable alone is compared, in the same
    // parent-first order.
    deactivated->SetActive(false);
    EXPECT_EQ(Only("OnDisable"), order) << "deactivation";

    CallLog().clear();
    Scene& scene = world.CreateScene("level");
    GameObject* unloaded = build(world);
    // Moving the root must take its children along, since the unload is expected to tear down all
    // five components.
    world.MoveGameObjectToScene(*unloaded, scene);
    CallLog().clear();
    world.UnloadScene(scene);
    hooks.assign(CallLog().begin(), CallLog().end());
    EXPECT_EQ(hooks, expected) << "unloading the scene";
}

}  // namespace
}  // namespace engine
