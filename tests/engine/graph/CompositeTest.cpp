/*
 * Checks how composites and decorators turn the results of their children into their own status,
 * and which children they start, continue, interrupt or reset on the way. The Tree helper builds
 * an agent and one composite over scripted leaves; a test ticks it, may change a leaf's outcome
 * between ticks, and reads the counters of the tasks. In those, executes counts fresh starts,
 * updates counts continued runs and interrupts counts runs cut short. Each table row builds a new
 * tree, so nothing carries over from row to row. TaskLog lives outside the tree and is cleared by
 * the test that compares it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphTestSupport.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/graph/Composites.h"
#include "engine/graph/Decorators.h"

namespace engine::test {
namespace {

// A tree of one composite over leaves described by letters: S succeeds, F
// fails, R keeps running, E fails to initialise, '-' an inactive
// connection to a succeeding leaf.
struct Tree {
    explicit Tree(const std::string& composite, const std::string& children) {
        GameObject& object = world.CreateGameObject("agent");
        agent = &object.AddComponent<Sensor>();
        root = &tree.AddNode(GraphKinds::MakeNode(composite));
        // An EXPECT is used because the ASSERT macros return from the function, which does not
        // compile in a constructor.
        EXPECT_TRUE(tree.SetPrimeNode(root));
        for (char c : children) {
            Node* made = nullptr;
            if (c == 'E') {
                Leaf(tree, root, std::make_unique<Broken>(), &made);
            } else {
                // The letter '-' falls through to Success along with 'S'; what sets it apart is
                // the connection switched off below.
                const Status result = c == 'F'   ? Status::Failure
                                      : c == 'R' ? Status::Running
                                                 : Status::Success;
                Action(tree, root, result, std::string(1, c), &made);
            }
            if (c == '-') {
                // The leaf was connected last, so the last connection is its own.
                root->OutConnections().back()->SetActive(false);
            }
            // One entry per letter, the inactive ones included, so an index into leaves is also
            // the position in the string.
            leaves.push_back(made);
        }
        // Started only after all leaves are in place. A test that changes a setting of the root
        // does so after this, before its first tick.
        tree.Start(agent);
    }
    // '1' for each leaf that ran (is not resting).
    std::string Ran() const {
        // Judged by the status after the tick, so a leaf that ran and was then reset counts as
        // '0'.
        std::string out;
        for (const Node* leaf : leaves) {
            out += leaf->GetStatus() == Status::Resting ? '0' : '1';
        }
        return out;
    }
    // The cast is unchecked and suits leaves made by Action. An 'E' leaf holds a Broken task and
    // must not be read through it.
    Scripted& Task(std::size_t i) const { return static_cast<Scripted&>(*leaves[i]->GetTask()); }

    // Members are destroyed in reverse order, so the tree goes before the world that owns its
    // agent.
    World world;
    Sensor* agent = nullptr;
    BehaviourTree tree;
    Node* root = nullptr;
    std::vector<Node*> leaves;
};

struct Case {
    const char* composite;
    const char* children;
    Status expected;
    // One digit per child, in the form that Ran gives.
    const char* ran;
};

TEST(Composites, FirstTickStatusOverChildResults) {
    // "SFS" ends at the failure, so the third child never runs. An error ends a Sequencer or
    // Parallel as Error, while both selectors treat it like a failure and move on: "ES" gives
    // Success. Without children a Sequencer or Parallel succeeds, a selector fails, and an
    // Inverter stays Resting. An Inverter swaps success and failure but passes Running and Error
    // through.
    const Case cases[] = {
        {"Sequencer", "", Status::Success, ""},
        {"Sequencer", "SS", Status::Success, "11"},
        {"Sequencer", "SFS", Status::Failure, "110"},
        {"Sequencer", "SRS", Status::Running, "110"},
        {"Sequencer", "SES", Status::Error, "110"},
        {"Sequencer", "-F", Status::Failure, "01"},
        {"Selector", "", Status::Failure, ""},
        {"Selector", "FFS", Status::Success, "111"},
        {"Selector", "FF", Status::Failure, "11"},
        {"Selector", "FRS", Status::Running, "110"},
        {"Selector", "ES", Status::Success, "11"},
        {"Selector", "-F", Status::Failure, "01"},
        {"PrioritySelector", "", Status::Failure, ""},
        {"PrioritySelector", "FSR", Status::Success, "110"},
        {"PrioritySelector", "FRS", Status::Running, "110"},
        {"PrioritySelector", "FEF", Status::Failure, "111"},
        {"Parallel", "", Status::Success, ""},
        {"Parallel", "SS", Status::Success, "11"},
        {"Parallel", "SR", Status::Running, "11"},
        {"Parallel", "RFS", Status::Failure, "010"},  // the running one is reset when it ends
        {"Parallel", "RES", Status::Error, "010"},
        {"Inverter", "", Status::Resting, ""},
        {"Inverter", "S", Status::Failure, "1"},
        {"Inverter", "F", Status::Success, "1"},
        {"Inverter", "R", Status::Running, "1"},
        {"Inverter", "E", Status::Error, "1"},
    };
    LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.composite) + " over \"" + c.children + "\"");
        Tree t(c.composite, c.children);
        EXPECT_EQ(t.tree.Tick(), c.expected);
        // The root keeps its result after the tick; it is not reset as soon as it finishes.
        EXPECT_EQ(t.root->GetStatus(), c.expected);
        EXPECT_EQ(t.Ran(), c.ran);
    }
}

TEST(Composites, ParallelFirstSuccessPolicy) {
    // The first success ends the tick, so in "SR" the second child is never started. In "FR" the
    // failure does not decide yet, because the running child may still succeed. Without children
    // nothing can succeed, so the answer is Failure, the opposite of the default policy. The
    // composite name stays empty since the test always builds a Parallel.
    const Case cases[] = {
        {"", "FS", Status::Success, "11"}, {"", "SR", Status::Success, "10"},
        {"", "FF", Status::Failure, "11"}, {"", "FR", Status::Running, "11"},
        {"", "", Status::Failure, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        Tree t("Parallel", c.children);
        // The policy is set after the tree has started but before its first tick.
        static_cast<Parallel&>(*t.root).policy = ParallelPolicy::FirstSuccess;
        EXPECT_EQ(t.tree.Tick(), c.expected);
        EXPECT_EQ(t.Ran(), c.ran);
    }
}

TEST(Composites, SequencerAndSelectorResumeTheRunningChild) {
    for (const char* kind : {"Sequencer", "Selector"}) {
        SCOPED_TRACE(kind);
        // The first child must let the composite pass on to the second: a success for the
        // Sequencer, a failure for the Selector.
        Tree t(kind, std::string(kind) == "Sequencer" ? "SRS" : "FRS");
        ASSERT_EQ(t.tree.Tick(), Status::Running);
        ASSERT_EQ(t.tree.Tick(), Status::Running);
        EXPECT_EQ(t.Task(0).executes, 1) << "the child before the running one is not run again";
        EXPECT_EQ(t.Task(1).executes, 1);
        EXPECT_EQ(t.Task(1).updates, 1);
        // The action ends between ticks, and the composite picks up the result on its next tick.
        t.Task(1).Finish(true);
        const Status after = t.tree.Tick();
        EXPECT_EQ(after, Status::Success);
        // After the success the Sequencer goes on to its third child within the same tick, while
        // the Selector is done and leaves it alone.
        EXPECT_EQ(t.Task(2).executes, std::string(kind) == "Sequencer" ? 1 : 0);
    }
}

TEST(Composites, AFinishedTreeStartsAfreshOnTheNextTick) {
    Tree t("Sequencer", "SS");
    EXPECT_EQ(t.tree.Tick(), Status::Success);
    EXPECT_EQ(t.tree.Tick(), Status::Success);
    // Two ticks, two starts: a finished tree does not just repeat its old answer.
    EXPECT_EQ(t.Task(0).executes, 2);
    EXPECT_EQ(t.Task(1).executes, 2);
}

TEST(Composites, AFinishedLeafKeepsItsStatusUntilReset) {
    Tree t("Parallel", "R");
    Node& leaf = *t.leaves[0];
    ASSERT_EQ(t.tree.Tick(), Status::Running);
    t.Task(0).Finish(false);
    // Run directly: the ended action answers its result without starting again.
    EXPECT_EQ(leaf.Execute(t.agent, t.tree.GetBlackboard()), Status::Failure);
    EXPECT_EQ(leaf.Execute(t.agent, t.tree.GetBlackboard()), Status::Failure);
    EXPECT_EQ(t.Task(0).executes, 1);
    // Reset clears the stored result, so the next Execute starts the action again and executes
    // rises to 2.
    leaf.Reset();
    EXPECT_EQ(leaf.GetStatus(), Status::Resting);
    EXPECT_EQ(leaf.Execute(t.agent, t.tree.GetBlackboard()), Status::Running);
    EXPECT_EQ(t.Task(0).executes, 2);
}

TEST(Composites, PrioritySelectorInterruptsALowerBranchAndResetsIt) {
    // root: PrioritySelector [ dynamic Sequencer [ Flag(Alarm), A (runs) ], B (runs) ]
    World world;
    GameObject& object = world.CreateGameObject("agent");
    BehaviourTree tree;
    auto* alarm = tree.GetBlackboard().AddVariable<bool>("Alarm", false);
    Node& root = tree.AddNode<PrioritySelector>();
    ASSERT_TRUE(tree.SetPrimeNode(&root));
    auto& high = tree.AddNode<Sequencer>();
    // Needed so that the flag is checked again while A runs. A static sequencer would resume at A
    // and not notice that the alarm went off.
    high.dynamic = true;
    ASSERT_TRUE(tree.Connect(root, high));
    auto flag = std::make_unique<Flag>();
    // Bound before the task is moved into its leaf, as the local pointer is empty afterwards.
    ASSERT_EQ(flag->value.BindTo(tree.GetBlackboard(), "Alarm"), ParameterBindResult::Bound);
    Leaf(tree, &high, std::move(flag));
    Scripted& a = Action(tree, &high, Status::Running, "A");
    Scripted& b = Action(tree, &root, Status::Running, "B");
    tree.Start(&object.AddComponent<Sensor>());
    // Leaves only entries written by the ticks, which the comparison at the end relies on.
    TaskLog().clear();

    // With the alarm off the flag fails and the selector falls through to B: the first tick starts
    // it and the second updates it.
    EXPECT_EQ(tree.Tick(), Status::Running);
    EXPECT_EQ(tree.Tick(), Status::Running);
    EXPECT_EQ(b.executes, 1);
    EXPECT_EQ(b.updates, 1);

    alarm->Set(true);
    EXPECT_EQ(tree.Tick(), Status::Running);
    EXPECT_EQ(a.executes, 1);
    EXPECT_EQ(b.interrupts, 1) << "the lower branch is stopped when a higher one takes over";
    // B is the second child; besides being interrupted it goes back to Resting, so it will start
    // anew later.
    EXPECT_EQ(root.OutConnections()[1]->Target().GetStatus(), Status::Resting);

    EXPECT_EQ(tree.Tick(), Status::Running);
    EXPECT_EQ(a.executes, 1) << "the running higher branch goes on";
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(b.executes, 1);

    alarm->Set(false);
    EXPECT_EQ(tree.Tick(), Status::Running);
    // The flag now fails, the dynamic sequencer stops A, and the selector falls back to B within
    // the same tick.
    EXPECT_EQ(a.interrupts, 1);
    EXPECT_EQ(b.executes, 2) << "the lower branch starts afresh after its reset";
    // The order matters: on takeover A starts before B is interrupted, but on the way back A is
    // interrupted before B starts. Updates leave no entry in this log.
    const std::vector<std::string> expected = {"B:Execute", "A:Execute", "B:Interrupted",
                                               "A:Interrupted", "B:Execute"};
    EXPECT_EQ(TaskLog(), expected);
}

TEST(Composites, DynamicSequencerRechecksEarlierChildren) {
    for (const bool dynamic : {false, true}) {
        SCOPED_TRACE(dynamic ? "dynamic" : "static");
        Tree t("Sequencer", "SR");
        static_cast<Sequencer&>(*t.root).dynamic = dynamic;
        ASSERT_EQ(t.tree.Tick(), Status::Running);
        // The first child has already succeeded and would now fail. The static sequencer resumes
        // at the running child and never asks it again, which gives 1 start and 1 update. The
        // dynamic one runs it again, gets the failure and interrupts the second child without
        // updating it.
        t.Task(0).result = Status::Failure;
        EXPECT_EQ(t.tree.Tick(), dynamic ? Status::Failure : Status::Running);
        EXPECT_EQ(t.Task(0).executes, dynamic ? 2 : 1);
        EXPECT_EQ(t.Task(1).interrupts, dynamic ? 1 : 0);
        EXPECT_EQ(t.Task(1).updates, dynamic ? 0 : 1);
    }
}

TEST(Composites, ParallelRestartsFinishedChildrenAndKeepsRunningOnesGoing) {
    Tree t("Parallel", "SR");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.tree.Tick(), Status::Running);
    }
    EXPECT_EQ(t.Task(0).executes, 3) << "a finished child starts again on every tick";
    EXPECT_EQ(t.Task(1).executes, 1);
    // Started on the first tick and updated on the two after it.
    EXPECT_EQ(t.Task(1).updates, 2);
    EXPECT_EQ(t.Task(1).interrupts, 0);
}

TEST(Composites, RepeaterModes) {
    struct RepeatCase {
        RepeatMode mode;
        // Read in Times mode only: the other modes have 1 here and still run on.
        int times;
        std::vector<Status> childResults;  // the child's result in each run
        std::vector<Status> ticks;         // the repeater's answer per tick
    };
    // Times counts runs whatever their result and ends with the last one, so success, failure,
    // success over 3 runs gives Success. With 0 the child still runs once and its result is passed
    // on. Forever answers Running even when the child fails.
    const RepeatCase cases[] = {
        {RepeatMode::Times,
         3,
         {Status::Success, Status::Failure, Status::Success},
         {Status::Running, Status::Running, Status::Success}},
        {RepeatMode::Times, 0, {Status::Failure}, {Status::Failure}},
        {RepeatMode::UntilSuccess,
         1,
         {Status::Failure, Status::Failure, Status::Success},
         {Status::Running, Status::Running, Status::Success}},
        {RepeatMode::UntilFailure,
         1,
         {Status::Success, Status::Failure},
         {Status::Running, Status::Failure}},
        {RepeatMode::Forever,
         1,
         {Status::Success, Status::Failure, Status::Success},
         {Status::Running, Status::Running, Status::Running}},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Tree t("Repeater", "S");
        auto& repeater = static_cast<Repeater&>(*t.root);
        repeater.mode = c.mode;
        repeater.repeatTimes = c.times;
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            // Set before each tick, because the child starts afresh in it and takes its result
            // from here.
            t.Task(0).result = c.childResults[i];
            EXPECT_EQ(t.tree.Tick(), c.ticks[i]) << "tick " << i;
        }
        // The repeater answers Running between runs and does not loop within a tick, so even an
        // endless repeat cannot block the caller.
        EXPECT_EQ(t.Task(0).executes, static_cast<int>(c.ticks.size())) << "one run per tick";
    }
}

TEST(Composites, StoppingAndPausingTheTreeReachRunningActions) {
    Tree t("Parallel", "RR");
    ASSERT_EQ(t.tree.Tick(), Status::Running);
    t.tree.Pause();
    EXPECT_EQ(t.Task(0).pauses, 1);
    EXPECT_EQ(t.Task(1).pauses, 1);
    t.tree.Stop();
    // Actions that are already paused are interrupted by Stop as well.
    EXPECT_EQ(t.Task(0).interrupts, 1);
    EXPECT_EQ(t.Task(1).interrupts, 1);
    EXPECT_EQ(t.root->GetStatus(), Status::Resting);
    EXPECT_EQ(t.tree.Tick(), Status::Resting) << "a stopped tree does nothing";
    EXPECT_EQ(t.Task(0).executes, 1);
}

}  // namespace
}  // namespace engine::test
