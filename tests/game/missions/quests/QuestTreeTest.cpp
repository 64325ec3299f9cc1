// The stepping of the mission graph: hops, outcomes, joins, forced outcomes,
// actions, the finish, and the restore of task states.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/LogCapture.h"

#include "game/missions/quests/QuestSerializer.h"
#include "tests/game/missions/quests/QuestTestSupport.h"

namespace {

using Ostrel::Quests::ActionState;
using Ostrel::Quests::AndState;
using Ostrel::Quests::ChangeState;
using Ostrel::Quests::FinishState;
using Ostrel::Quests::NodeStatus;
using Ostrel::Quests::QuestTaskStatus;
using Ostrel::Quests::TaskState;
using quest_test::Flag;
using Strings = std::vector<std::string>;

// Small graphs are built in memory, stepped a counted number of passes and then read back through
// the ids of their current nodes and the status of their tasks. Nodes and connections come first,
// then StartGraph, then Passes, and the exact number of passes matters because a node is entered
// in one pass and stepped in a later one. Conditions and actions share their flags and counters
// with the test through shared pointers, so a test can turn a condition true between passes or
// count how often something ran. Save and restore go through the serializer between two graphs of
// the same build.
TEST(QuestTree, EveryHopCostsOnePassAndTheFirstStateIsCurrentOnlyAfterTheFirst) {
    quest_test::Graph g;
    auto& start = g.Start();
    // The counter is shared with the condition inside the task, which makes each Check visible
    // from out here.
    auto asked = std::make_shared<int>(0);
    auto& task = g.tree.Add<TaskState>("task");
    task.Task.CompleteCondition = std::make_unique<quest_test::Switch>(Flag(), asked);
    ASSERT_NE(g.tree.Connect(start, task), nullptr);

    g.tree.StartGraph();
    EXPECT_EQ(g.Current(), Strings{}) << "starting performs no transition";
    g.Passes(1);
    EXPECT_EQ(g.Current(), Strings{"start"});
    g.Passes(1);
    EXPECT_EQ(g.Current(), Strings{"task"});
    // The task became current at the end of the second pass and has not been stepped yet, so its
    // condition is still unasked. Only the third pass raises the count to 1.
    EXPECT_EQ(*asked, 0);
    g.Passes(1);
    EXPECT_EQ(*asked, 1) << "the task tests its conditions first in the third pass";
    EXPECT_EQ(start.StateStatus(), NodeStatus::Success);
}

// The first three flags are what the task's conditions answer, and several may hold at once. The
// mission fails only where Fail is the outcome and the task is mandatory.
struct OutcomeCase {
    bool complete, cancel, fail, mandatory;
    QuestTaskStatus outcome;
    const char* entered;  // the target of the outcome's connection
    bool missionFailed;
};

// The conditions rank Complete, then Cancel, then Fail. In the first row all three hold and the
// task is mandatory, yet it completes and the mission does not fail. The third and fourth rows
// differ only in the mandatory flag, which decides whether the same failure also fails the
// mission.
TEST(QuestTree, ATaskEndsWithTheFirstOutcomeThatHoldsAndRoutesOnlyAlongIt) {
    const OutcomeCase cases[] = {
        {true, true, true, true, QuestTaskStatus::Complete, "on complete", false},
        {false, true, true, true, QuestTaskStatus::Cancel, "on cancel", false},
        {false, false, true, false, QuestTaskStatus::Fail, "on fail", false},
        {false, false, true, true, QuestTaskStatus::Fail, "on fail", true},
        {false, true, false, true, QuestTaskStatus::Cancel, "on cancel", false},
    };
    for (const OutcomeCase& c : cases) {
        quest_test::Graph g;
        auto& start = g.Start();
        auto& task = g.Task("task", Flag(c.complete), Flag(c.cancel), Flag(c.fail), c.mandatory);
        (void)g.tree.Connect(start, task);
        // The three targets are tasks whose own condition stays false, so whichever is entered
        // remains current and shows the connection that was followed.
        for (auto [id, outcome] : {std::pair{"on complete", QuestTaskStatus::Complete},
                                   std::pair{"on cancel", QuestTaskStatus::Cancel},
                                   std::pair{"on fail", QuestTaskStatus::Fail}}) {
            (void)g.tree.Connect(task, g.Task(id, Flag()), outcome);
        }
        g.tree.StartGraph();
        // The first pass enters the start, the second the task, and the third tests the conditions
        // and enters the target.
        g.Passes(3);
        SCOPED_TRACE(c.entered);
        EXPECT_EQ(task.TaskStatus, c.outcome);
        EXPECT_EQ(task.StateStatus(), NodeStatus::Success);
        EXPECT_EQ(g.Current(), Strings{c.entered});
        EXPECT_EQ(g.tree.QuestFailed, c.missionFailed);
        EXPECT_EQ(g.tree.FailedTask, c.missionFailed ? &task : nullptr);
    }
}

// The failure is noted on the graph itself and needs no connection to carry it. The task leaves
// the current nodes although nothing follows it, unlike an action state without connections, which
// stays.
TEST(QuestTree, AMandatoryFailureFailsTheMissionWithoutAnyFailConnection) {
    quest_test::Graph g;
    auto& start = g.Start();
    auto& task = g.Task("task", nullptr, nullptr, Flag(true), true);
    (void)g.tree.Connect(start, task);
    g.tree.StartGraph();
    g.Passes(3);
    EXPECT_TRUE(g.tree.QuestFailed);
    EXPECT_EQ(g.Current(), Strings{}) << "the graph goes no further from the task";
}

// Both rounds build the same graph and differ only in whether the connection from "b" to the join
// is active. The join must wait for that input even when it can never fire, so an inactive
// connection does not count as absent.
TEST(QuestTree, AnAndStateWaitsForEveryInputAndAnInactiveOneBlocksItForGood) {
    for (const bool inactiveInput : {false, true}) {
        quest_test::Graph g;
        auto& start = g.Start();
        auto first = Flag(true);
        auto late = Flag();
        auto& a = g.Task("a", first);
        auto& b = g.Task("b", late);
        auto& join = g.tree.Add<AndState>("join");
        auto& after = g.Task("after", Flag());
        (void)g.tree.Connect(start, a);
        (void)g.tree.Connect(start, b);
        (void)g.tree.Connect(a, join);
        (void)g.tree.Connect(b, join, QuestTaskStatus::Complete, !inactiveInput);
        (void)g.tree.Connect(join, after);
        g.tree.StartGraph();
        // Three passes are enough for "a" to end and enter the join. The further ones show that
        // waiting changes nothing while "b" is still open.
        g.Passes(6);
        SCOPED_TRACE(inactiveInput ? "inactive input" : "active inputs");
        // The join is current as soon as its first input has fired; being current does not mean
        // that it may go on.
        EXPECT_EQ(g.Current(), (Strings{"b", "join"})) << "one input fired, the join waits";
        *late = true;
        g.Passes(3);
        EXPECT_EQ(g.tree.IsCurrent(after), !inactiveInput);
    }
}

// The outcome on a connection out of a change state is the one it forces on its target. "done" has
// completed by itself and ignores the forced Cancel, while "never" was not entered before, takes
// Fail at once and routes along its own Fail connection.
TEST(QuestTree, AChangeStateLeavesEndedTasksAloneAndEndsNeverEnteredOnesAtOnce) {
    quest_test::Graph g;
    auto& start = g.Start();
    auto& done = g.Task("done", Flag(true));
    auto& change = g.tree.Add<ChangeState>("change");
    auto& never = g.Task("never", Flag());
    auto& afterNever = g.Task("after never", Flag());
    auto& afterDone = g.Task("after done (cancel)", Flag());
    (void)g.tree.Connect(start, done);
    (void)g.tree.Connect(done, change);
    (void)g.tree.Connect(change, done, QuestTaskStatus::Cancel);
    (void)g.tree.Connect(change, never, QuestTaskStatus::Fail);
    (void)g.tree.Connect(never, afterNever, QuestTaskStatus::Fail);
    (void)g.tree.Connect(done, afterDone, QuestTaskStatus::Cancel);
    // Connect answers a refused connection with null, so the result tells whether the rules of the
    // node kinds allow it.
    EXPECT_EQ(g.tree.Connect(change, start), nullptr) << "a change state aims only at tasks";

    g.tree.StartGraph();
    // The passes enter the start, then "done", then the change state, and the fourth one forces
    // the outcomes and already enters "after never".
    g.Passes(4);
    EXPECT_EQ(done.TaskStatus, QuestTaskStatus::Complete) << "an ended task is left alone";
    EXPECT_EQ(never.TaskStatus, QuestTaskStatus::Fail);
    EXPECT_EQ(g.Current(), Strings{"after never"}) << "routed on by the forced outcome";
    // Had the forced Cancel replaced the outcome of "done", its Cancel connection would have led
    // here.
    EXPECT_FALSE(g.tree.IsCurrent(afterDone));
}

// Both action states count into the same number, so a total of 1 after ten passes proves two
// things: the first ran once although it stayed current, and the mobile one did not run.
TEST(QuestTree, AnActionStateRunsItsActionsOnceUntilTheGraphIsReset) {
    quest_test::Graph g;
    auto& start = g.Start();
    auto runs = std::make_shared<int>(0);
    auto& action = g.tree.Add<ActionState>("action");
    action.Actions.push_back(std::make_unique<quest_test::Counting>(runs));
    auto& mobile = g.tree.Add<ActionState>("mobile only");
    mobile.Platform = ActionState::PlatformKind::Mobile;
    mobile.Actions.push_back(std::make_unique<quest_test::Counting>(runs));
    (void)g.tree.Connect(start, action);
    (void)g.tree.Connect(start, mobile);
    g.tree.StartGraph();
    g.Passes(10);
    EXPECT_EQ(*runs, 1);
    EXPECT_EQ(g.Current(), (Strings{"action", "mobile only"}))
        << "without out-connections it stays; a state of another platform never runs";
    g.tree.ResetGraph();
    // The reset is followed by emptying the current nodes and entering one action by hand. The
    // start is not passed again and "mobile only" is not stepped, so the second run can only come
    // from the rearmed action.
    g.tree.ClearCurrentStates();
    g.tree.EnterState(&action);
    g.Passes(2);
    EXPECT_EQ(*runs, 2) << "a reset arms the actions again";
}

// The mission completes through entering the finish, not through stepping it: after the first pass
// only the start is current, and the second pass sets the flag. Five more passes with the finish
// still current must not report the objective again.
TEST(QuestTree, TheFinishCompletesTheMissionAndObjectiveZeroOnceAndStays) {
    quest_test::Graph g;
    auto& start = g.Start();
    auto& finish = g.tree.Add<FinishState>("finish");
    (void)g.tree.Connect(start, finish);
    EXPECT_EQ(g.tree.Connect(finish, start), nullptr) << "a finish leads nowhere";
    g.tree.StartGraph();
    g.Passes(1);
    EXPECT_FALSE(g.tree.QuestComplete);
    g.Passes(1);
    EXPECT_TRUE(g.tree.QuestComplete) << "set when entered, at the end of the pass";
    g.Passes(5);
    // The list grows with each objective reported, so a single zero shows both which objective it
    // was and that it came once.
    EXPECT_EQ(g.objectives, std::vector<int>{0});
    EXPECT_EQ(g.Current(), Strings{"finish"});
}

// A condition whose test fails with an error.
class Broken final : public QuestCondition {
public:
    // It throws in place of an answer, which lets a test see how the graph deals with an error in
    // the middle of a pass.
    [[nodiscard]] bool Check() override { throw std::runtime_error("the sensor is gone"); }
};

// The third pass steps both tasks: "broken" throws out of its condition, is logged with the graph,
// node and kind, and stays current, while "fine" completes and hands over to "after". An error
// must therefore end only the step of its own node, not the pass.
TEST(QuestTree, AnErrorSteppingOneStateIsLoggedAndTheOthersStillRun) {
    quest_test::Graph g;
    auto& start = g.Start();
    auto& broken = g.tree.Add<TaskState>("broken");
    broken.Task.CompleteCondition = std::make_unique<Broken>();
    auto& fine = g.Task("fine", Flag(true));
    auto& after = g.Task("after", Flag());
    (void)g.tree.Connect(start, broken);
    (void)g.tree.Connect(start, fine);
    (void)g.tree.Connect(fine, after);
    g.tree.StartGraph();
    // These passes bring both tasks to be current before the capture begins, so the log holds what
    // the failing pass wrote.
    g.Passes(2);
    engine::LogCapture log;
    g.Passes(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "test graph: stepping node 'broken' (TaskState) failed: the sensor is "
                             "gone"));
    EXPECT_EQ(g.Current(), (Strings{"broken", "after"}))
        << "the other task ended and its requests were performed";
}

// The missing nodes are added behind the existing one, so "lonely" keeps index 0 and whatever
// refers to nodes by index still fits. The appended start then becomes the first current node.
TEST(QuestTree, AGraphWithoutAFirstStateGetsAStartAndAFinishAppended) {
    quest_test::Graph g;
    g.Task("lonely", Flag());
    g.tree.StartGraph();
    ASSERT_EQ(g.tree.Nodes().size(), 3u);
    EXPECT_EQ(g.tree.Nodes()[1]->Kind(), "StartState");
    EXPECT_EQ(g.tree.Nodes()[2]->Kind(), "FinishState");
    g.Passes(1);
    EXPECT_EQ(g.tree.CurrentStates().front(), g.tree.Nodes()[1].get());
}

// One graph is played and saved, and a second of the same build takes the text. Tasks get back
// their status and whether they were current; the action and the join do not come back as current,
// and the fired connection from "a" to the join is at rest again.
TEST(QuestTree, ARestoreBringsBackOnlyTheTasksAndForgetsEveryFiredConnection) {
    // Both graphs have to be built alike, in the same order, giving "a" index 2 in each. They
    // share the run counter but not the flag of "a".
    const auto build = [](quest_test::Graph& g, std::shared_ptr<bool> aDone,
                          std::shared_ptr<int> runs) {
        auto& start = g.Start();
        auto& action = g.tree.Add<ActionState>("action");
        action.Actions.push_back(std::make_unique<quest_test::Counting>(runs));
        auto& a = g.Task("a", aDone);
        auto& b = g.Task("b", Flag());
        auto& join = g.tree.Add<AndState>("join");
        (void)g.tree.Connect(start, action);
        (void)g.tree.Connect(start, a);
        (void)g.tree.Connect(start, b);
        (void)g.tree.Connect(a, join);
        (void)g.tree.Connect(b, join);
    };
    auto runs = std::make_shared<int>(0);
    quest_test::Graph saved;
    build(saved, Flag(true), runs);
    saved.tree.StartGraph();
    // By now the action has run once, "a" has completed and entered the join, and the join is
    // waiting for "b".
    saved.Passes(4);
    ASSERT_EQ(saved.Current(), (Strings{"action", "b", "join"}));
    const std::string json = Ostrel::GameSave::QuestSerializer::SerialiseToString(saved.tree);

    quest_test::Graph fresh;
    // Here the condition of "a" is false, so the completed status read below can only come from
    // the saved text.
    build(fresh, Flag(), runs);
    fresh.tree.StartGraph();
    ASSERT_TRUE(Ostrel::GameSave::QuestSerializer::DeserealizeFromString(fresh.tree, json, "test"));
    EXPECT_EQ(fresh.Current(), Strings{"b"}) << "only the current tasks come back";
    auto* a = dynamic_cast<TaskState*>(fresh.tree.NodeAt(2));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->StateStatus(), NodeStatus::Success);
    EXPECT_EQ(a->TaskStatus, QuestTaskStatus::Complete);
    // The loop covers each connection of the graph, including the one from "a" to the join that
    // had fired before saving.
    for (const auto& node : fresh.tree.Nodes()) {
        for (const auto* connection : node->OutConnections()) {
            EXPECT_EQ(connection->status, NodeStatus::Resting) << node->id;
        }
    }
    fresh.Passes(5);
    EXPECT_EQ(fresh.Current(), Strings{"b"});
    // The counter is common to both graphs, so passing the start and its action once more would
    // have made it 2.
    EXPECT_EQ(*runs, 1) << "the restored graph did not pass its start again";
}

}  // namespace
