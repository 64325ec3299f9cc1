// The guards' own node kinds: the AIParallel composite and the IfElse
// decorator in trees, and the shelter finder on real guards and covers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/graph/GraphAsset.h"
#include "engine/graph/GraphKinds.h"
#include "engine/physics/BoxCollider.h"
#include "game/ai/tree_tasks/AIParallel.h"
#include "game/ai/tree_tasks/CheckShelter.h"
#include "game/ai/tree_tasks/IfElse.h"
#include "game/ai/tree_tasks/Shelter.h"
#include "game/world/environment/BaseContainer.h"
#include "tests/game/ai/GuardTreeTestSupport.h"

namespace ai_test {
namespace {

using engine::Status;
namespace T = Ostrel::AI::Tasks;

// An action that ends with Result (Running: stays running) and counts its starts.
class Outcome final : public engine::ActionTask {
public:
    // Filled from the "Result" field of the node's JSON; a node that leaves the field out
    // succeeds.
    engine::Status result = engine::Status::Success;
    // Counts starts, not ticks: a task that keeps running over three ticks without a restart stays
    // at 1.
    int starts = 0;

protected:
    // With Running no EndAction is called, so the task stays open until its parent stops or
    // restarts it. Any other value ends it in the same call, as a success only for Success.
    void OnExecute() override {
        ++starts;
        if (result != engine::Status::Running) {
            EndAction(result == engine::Status::Success);
        }
    }
};

// The kind is registered by the initialiser of this constant, so the name is known before any test
// parses a graph; the value itself is only there to make the lambda run. The name must match the
// one Leaf writes.
const bool kKinds = [] {
    engine::RegisterKind<Outcome>("Test.AI.Outcome")
        .Base<engine::ActionTask>()
        .Field("Result", &Outcome::result);
    return true;
}();

// ---- AIParallel and IfElse in graphs ----

class TreeNodes : public GuardTreeTasks {
protected:
    // A tree from its nodes' JSON, started on a guard.
    engine::Graph& Tree(const std::string& nodes, const std::string& prime = "root") {
        // The nodes argument is a list of node objects joined by commas, without the outer
        // brackets. Flag is declared in every tree, starting false, because SetFlag and the
        // CompareVariable conditions refer to it by name.
        const std::string text =
            R"({"version": 1, "graph": "BehaviourTree", "prime": ")" + prime +
            R"(", "variables": [{"name": "Flag", "type": "bool", "value": false}],
            "nodes": [)" +
            nodes + "]}";
        asset_ = engine::GraphAsset::Parse(text, "test.graph.json");
        EXPECT_NE(asset_, nullptr);
        EXPECT_EQ(asset_->ProblemCount(), 0);
        // The fixture owns the graph. The next Tree call replaces it and destroys the old one, so
        // a reference kept from an earlier Tree or Of call must not be used after that.
        graph_ = asset_->Instantiate();
        graph_->Start(&Guard());
        return *graph_;
    }
    // Gives one node object with no comma before or after it, so the caller supplies the
    // separators. The result is a Status name in text form, such as "Running".
    static std::string Leaf(const std::string& id, const std::string& result) {
        return R"({"id": ")" + id +
               R"(", "kind": "ActionNode", "task": {"kind": "Test.AI.Outcome", "fields": {"Result": ")" +
               result + R"("}}})";
    }
    // Neither the lookup nor the cast is checked: the id must belong to a node of the current tree
    // whose task is an Outcome, as the nodes made by Leaf are.
    Outcome& Of(const std::string& id) const {
        return static_cast<Outcome&>(*graph_->FindNode(id)->GetTask());
    }
    // Works on the current graph, so Tree must have been called first. A change is seen by the
    // condition at the next tick.
    void SetFlag(bool value) { (void)graph_->GetBlackboard().SetValue("Flag", value); }

    std::shared_ptr<engine::GraphAsset> asset_;
    std::unique_ptr<engine::Graph> graph_;
};

// Each case builds a fresh tree, ticks it three times and then reads the start counters of its
// leaves.
TEST_F(TreeNodes, AIParallelRestartsEveryChildEachTickAndSucceedsWhenAnyDid) {
    struct Case {
        std::vector<std::string> results;
        Status expected;
    };
    // One Success outweighs a Running or a Failure beside it. Failures are never passed up: two
    // failed children, like an empty child list, leave the composite Running.
    const std::vector<Case> cases = {
        {{"Running", "Running"}, Status::Running}, {{"Running", "Success"}, Status::Success},
        {{"Success", "Failure"}, Status::Success}, {{"Failure", "Failure"}, Status::Running},
        {{"Failure", "Running"}, Status::Running}, {{}, Status::Running},
    };
    for (const Case& c : cases) {
        std::string nodes = R"({"id": "root", "kind": "AIParallel", "children": [)";
        std::string leaves;
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            // The first child gets no separator. For two results the list becomes "c0", "c1",
            // while leaves gathers the matching node objects, each with a leading comma because it
            // follows the root object.
            nodes += (i ? ", \"c" : "\"c") + std::to_string(i) + "\"";
            leaves += ", " + Leaf("c" + std::to_string(i), c.results[i]);
        }
        engine::Graph& tree = Tree(nodes + "]}" + leaves);
        SCOPED_TRACE(testing::PrintToString(c.results));
        // Three ticks are needed to tell a restart from a child that merely goes on: a Running
        // leaf that was not restarted would show one start after the loop instead of three.
        for (int tick = 1; tick <= 3; ++tick) {
            // The root ends only with Success; a finished tree restarts anyway.
            EXPECT_EQ(tree.Tick(), c.expected) << "tick " << tick;
        }
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            EXPECT_EQ(Of("c" + std::to_string(i)).starts, 3)
                << "child " << i << " restarts each tick";
        }
    }
}

// Both leaves stay Running, so the decorator never finishes in the two-child cases and each change
// of Flag arrives while a branch is active.
TEST_F(TreeNodes, IfElseStaticKeepsItsFirstBranchUntilResetDynamicSwitchesAtOnce) {
    // A fragment of the decorator's JSON rather than a whole node: it gives the node a condition
    // that holds while Flag is true.
    const std::string flag =
        R"("task": {"kind": "CompareVariable", "fields": {"Variable": "Flag", "Value": true}})";
    // The three vectors run in parallel, one entry per tick. The loop goes by the length of flags,
    // so expected and ran must be at least as long.
    struct Case {
        const char* name;
        bool dynamic;
        int children;
        std::vector<bool> flags;  // per tick
        std::vector<Status> expected;
        std::vector<const char*> ran;  // the branch running after each tick ("" for none)
    };
    // With Flag true, false, true the dynamic node runs a, b, a, while the static one stays on its
    // first choice. With a single child a false condition has no branch to take and gives Failure;
    // with no children the result is Resting, even though Flag is true.
    const std::vector<Case> cases = {
        {"static, true then false",
         false,
         2,
         {true, false, false},
         {Status::Running, Status::Running, Status::Running},
         {"a", "a", "a"}},
        {"static, false then true while running",
         false,
         2,
         {false, true},
         {Status::Running, Status::Running},
         {"b", "b"}},
        {"dynamic, true then false",
         true,
         2,
         {true, false, true},
         {Status::Running, Status::Running, Status::Running},
         {"a", "b", "a"}},
        {"one child, false", true, 1, {false}, {Status::Failure}, {""}},
        {"one child, static, false", false, 1, {false}, {Status::Failure}, {""}},
        {"no children", true, 0, {true}, {Status::Resting}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the root's child list shrinks. Both leaves are still written into the graph,
        // because the loop below asks for a and b in every case and Of would fail on a missing
        // node.
        std::string kids = c.children == 0 ? "" : (c.children == 1 ? R"("a")" : R"("a", "b")");
        std::string nodes = R"({"id": "root", "kind": "IfElse", "fields": {"isDynamic": )" +
                            std::string(c.dynamic ? "true" : "false") + "}, " + flag +
                            R"(, "children": [)" + kids + "]}, " + Leaf("a", "Running") + ", " +
                            Leaf("b", "Running");
        engine::Graph& tree = Tree(nodes);
        for (std::size_t t = 0; t < c.flags.size(); ++t) {
            SetFlag(c.flags[t]);
            EXPECT_EQ(tree.Tick(), c.expected[t]) << "tick " << t;
            const std::string ran = c.ran[t];
            // An empty name equals neither "a" nor "b", so for those ticks both checks demand that
            // the leaf is not running. In the dynamic case they also prove that the branch left
            // behind was stopped.
            EXPECT_EQ(Of("a").IsRunning(), ran == "a") << "tick " << t;
            EXPECT_EQ(Of("b").IsRunning(), ran == "b") << "tick " << t;
        }
    }
}

// Here the leaves succeed at once, so the root finishes on every tick, unlike in the test above
// where Running leaves hold the first choice. isDynamic is left out of the JSON, so the node runs
// with its default.
TEST_F(TreeNodes, AStaticIfElseLooksAtItsConditionAgainAfterAReset) {
    engine::Graph& tree = Tree(
        R"({"id": "root", "kind": "IfElse", "task": {"kind": "CompareVariable", "fields": {"Variable": "Flag", "Value": true}}, "children": ["a", "b"]}, )" +
        Leaf("a", "Success") + ", " + Leaf("b", "Success"));
    SetFlag(true);
    EXPECT_EQ(tree.Tick(), Status::Success);
    EXPECT_EQ(Of("a").starts, 1);
    // Flag changes between two finished runs. The start of b on the next tick shows that the
    // earlier choice of a was dropped.
    SetFlag(false);
    EXPECT_EQ(tree.Tick(), Status::Success) << "the finished root was reset, so it looks again";
    EXPECT_EQ(Of("b").starts, 1);
}

// ---- the shelter finder ----

class ShelterFinder : public GuardTreeTasks {
protected:
    // The number given to the registered layer name and to every object made by Cover; the two
    // must agree for the finder to look on the right layer.
    static constexpr int kShelterLayer = 12;
    ShelterFinder() : GuardTreeTasks(true) { engine::Layers::Register(kShelterLayer, "Shelter"); }
    // The trigger box is centred 1 above the object and is 0.2 high, so it spans heights 0.9 to
    // 1.1. Owner is left for the test to set.
    Ostrel::Shelter& Cover(const std::string& name, const engine::Vector3& at) {
        engine::GameObject& object = Make(name);
        object.SetLayer(kShelterLayer);
        object.GetTransform().SetPosition(at);
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.SetCenter({0, 1, 0});  // above the cover ray's height
        box.SetSize({0.2f, 0.2f, 0.2f});
        box.SetIsTrigger(true);
        return object.AddComponent<Ostrel::Shelter>();
    }
    // Every call makes a finder with no earlier answer or choice, so its first check searches at
    // once. The reach of 3.5 takes in all the covers these tests place, which lie 2, 2.5 and 3
    // from the target.
    std::unique_ptr<T::CheckShelter> Finder(const CharacterController& target) {
        auto finder = std::make_unique<T::CheckShelter>();
        finder->Distance.SetFixed(3.5f);
        finder->Target.SetFixed(engine::Ref<engine::GameObject>(target.GetGameObject()));
        return finder;
    }
};

// The target stands at (5, 0, 5), so the covers are 2 and 3 away from it, while the guard is 6
// from the nearer one. Ownership is then changed under the finder and time moved on in steps, to
// separate a remembered answer from a new search.
TEST_F(ShelterFinder, ChoosesTheCoverNearestTheTargetKeepsItAndLooksAgainOnlyLater) {
    AIGuardController& guard = Guard({-3, 0, 5});
    AIGuardController& other = Guard({-3, 0, 8});
    CharacterController& target = MakePlayer({5, 0, 5});
    Ostrel::Shelter& nearer = Cover("Cover 2 m", {3, 0, 5});
    Ostrel::Shelter& farther = Cover("Cover 3 m", {2, 0, 5});
    // At 2.5 from the target it lies closer than the 3 m cover, so when the nearer cover drops
    // out, getting the farther one proves that this one was rejected and not just outranked.
    Cover("Open cover", {5, 0, 2.5f});  // no wall between it and the target
    Frames(2);
    auto finder = Finder(target);
    ASSERT_TRUE(finder->CheckCondition(&guard, blackboard));
    EXPECT_EQ(finder->Shelter.Value().Get(), &nearer.GetGameObject());

    // Giving the cover to the other guard rules it out for a new search without moving it. As long
    // as the finder still returns it, no new choice has been made.
    nearer.Owner = engine::Ref<CharacterController>(CharacterOf(other));
    EXPECT_TRUE(finder->CheckCondition(&guard, blackboard));
    EXPECT_EQ(finder->Shelter.Value().Get(), &nearer.GetGameObject())
        << "within 0.5 s the last answer stands without a search";
    // Long enough to leave the 0.5 s window but short of the earliest recalculation at 5 s.
    Seconds(1.0f);
    EXPECT_TRUE(finder->CheckCondition(&guard, blackboard));
    EXPECT_EQ(finder->Shelter.Value().Get(), &nearer.GetGameObject())
        << "the choice stays until the recalculation time comes (5 to 15 s)";
    // Together with the second before, 16 s have passed, beyond the longest delay of 15 s, so the
    // new choice is due whatever delay was drawn.
    Seconds(15.0f);
    EXPECT_TRUE(finder->CheckCondition(&guard, blackboard));
    EXPECT_EQ(finder->Shelter.Value().Get(), &farther.GetGameObject())
        << "another guard's cover is never a candidate";

    // A second finder is used because the first one now holds the farther cover and would keep it
    // until its next recalculation.
    auto own = Finder(target);
    nearer.Owner = engine::Ref<CharacterController>(CharacterOf(guard));
    ASSERT_TRUE(own->CheckCondition(&guard, blackboard));
    EXPECT_EQ(own->Shelter.Value().Get(), &nearer.GetGameObject())
        << "the guard's own cover stays a candidate for it";
}

// A cover is found and stored first; without it the later check that the stored value is untouched
// would prove nothing.
TEST_F(ShelterFinder, AHiddenPlayerGivesFalseAndLeavesTheStoredCoverAlone) {
    AIGuardController& guard = Guard({-3, 0, 5});
    CharacterController& target = MakePlayer({5, 0, 5});
    Ostrel::Shelter& cover = Cover("Cover 2 m", {3, 0, 5});
    Frames(2);
    auto finder = Finder(target);
    ASSERT_TRUE(finder->CheckCondition(&guard, blackboard));
    ASSERT_EQ(finder->Shelter.Value().Get(), &cover.GetGameObject());

    auto& hidingPlace = Make("Locker").AddComponent<Ostrel::Environment::BaseContainer>();
    hidingPlace.Put(target);
    Frames(1);
    ASSERT_EQ(target.Container(), &hidingPlace);
    // Gets past the 0.5 s in which the last answer, here true, would simply be repeated.
    Seconds(1.0f);
    EXPECT_FALSE(finder->CheckCondition(&guard, blackboard));
    EXPECT_EQ(finder->Shelter.Value().Get(), &cover.GetGameObject()) << "left as it was";
    // No time passes between the two checks, so the false given for a hidden player does not block
    // the next answer for 0.5 s.
    finder->UseIfPlayerInContainer.SetFixed(true);
    EXPECT_TRUE(finder->CheckCondition(&guard, blackboard)) << "unless told to look all the same";
}

// The cover is 2.5 from the target, inside the finder's reach of 3.5, so distance is not what
// rules it out. The first finder has no target set at all, although a player exists in the world.
TEST_F(ShelterFinder, AnswersFalseWithoutATargetOrWithoutCover) {
    AIGuardController& guard = Guard({-3, 0, 5});
    CharacterController& target = MakePlayer({5, 0, 5});
    Cover("Open cover", {5, 0, 2.5f});
    Frames(2);
    T::CheckShelter none;
    EXPECT_FALSE(none.CheckCondition(&guard, blackboard)) << "no target";
    auto exposed = Finder(target);
    EXPECT_FALSE(exposed->CheckCondition(&guard, blackboard)) << "a cover in the open is none";
    EXPECT_EQ(exposed->Shelter.Value().Get(), nullptr);
}

}  // namespace
}  // namespace ai_test
