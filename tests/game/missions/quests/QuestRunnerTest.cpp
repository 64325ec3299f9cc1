// The mission runner over a graph: completion at most once per scene, failure
// again after a restored checkpoint, the order of the two signals, passes held
// while a checkpoint is restored, and the kept state of a scene change.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/save/SaveManager.h"
#include "game/missions/quests/QuestManager.h"
#include "tests/game/missions/quests/QuestTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using Ostrel::GameSave::SaveManager;
using Ostrel::Quests::QuestTree;
using Ostrel::Quests::TaskState;
using quest_test::Flag;
using Strings = std::vector<std::string>;

// Tests build a graph through Runner, flip the shared flags behind its conditions, run frames and
// read `signals`. Both signals go into one list, so their order can be checked as well as their
// number.
class QuestRunner : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data.Path().string());
        engine::Analytics::ResetForTests();
        QuestManager::ResetForTests();
        // Both loading flags are static and hold back the runner's passes; one left set by an
        // earlier test would keep this test's graph from moving.
        ApplicationManager::IsLoading = false;
        SaveManager::IsLoading = false;
        level = &world.CreateScene("Level_01");
        ASSERT_TRUE(world.SetActiveScene(*level));
    }
    void TearDown() override {
        QuestManager::ResetForTests();
        SaveManager::ResetForTests();
        ApplicationManager::IsLoading = false;
        engine::Analytics::ResetForTests();
        engine::Application::SetPersistentDataPath("");
    }
    // A runner over the graph that `build` makes; its signals are recorded.
    QuestManager& Runner(const std::function<void(QuestTree&)>& build) {
        auto& object = world.CreateGameObject("Quests", level);
        // The object stays inactive until the graph and both handlers are in place, so the runner
        // is first active with its full setup.
        object.SetActive(false);
        auto& runner = object.AddComponent<QuestManager>();
        auto tree = std::make_unique<QuestTree>();
        tree->source = "test graph";
        build(*tree);
        runner.SetGraph(std::move(tree));
        runner.OnQuestComplete.Add([this] { signals.push_back("complete"); });
        runner.OnQuestFailed.Add([this] { signals.push_back("failed"); });
        object.SetActive(true);
        return runner;
    }
    static Ostrel::Quests::StartState& StartOf(QuestTree& tree) {
        auto& start = tree.Add<Ostrel::Quests::StartState>("start");
        tree.SetPrimeNode(&start);
        return start;
    }
    // The caller keeps its own pointer to each flag and can switch the condition after the graph
    // has taken ownership of the task. The task is mandatory, so its failure counts as a failure
    // of the mission.
    static TaskState& TaskOf(QuestTree& tree, const std::string& id, std::shared_ptr<bool> complete,
                             std::shared_ptr<bool> fail) {
        auto& task = tree.Add<TaskState>(id);
        task.Task.Mandatory = true;
        task.Task.CompleteCondition = std::make_unique<quest_test::Switch>(std::move(complete));
        task.Task.FailCondition = std::make_unique<quest_test::Switch>(std::move(fail));
        return task;
    }

    // Declared before the world, so the folder is destroyed after it.
    test_support::TempFolder data{"quest-runner"};
    engine::World world;
    engine::Scene* level = nullptr;
    Strings signals;
};

TEST_F(QuestRunner, CompletionIsSignalledAtMostOncePerSceneAlsoAfterARestore) {
    auto done = Flag();
    QuestManager& runner = Runner([&](QuestTree& tree) {
        auto& task = TaskOf(tree, "task", done, Flag());
        (void)tree.Connect(StartOf(tree), task);
        (void)tree.Connect(task, tree.Add<Ostrel::Quests::FinishState>("finish"));
    });
    world.RunFrames(3);
    // Taken while `done` is still false, so a restore puts the graph back before its finish.
    const std::string beforeTheEnd = runner.Serialize();
    *done = true;
    world.RunFrames(3);
    EXPECT_EQ(signals, Strings{"complete"});
    EXPECT_TRUE(runner.ObjectiveMask()[0]) << "the finish sets objective 0";

    // `done` stays true, so the restored task completes again and the finish is reached a second
    // time. The list must still hold one "complete": the end of a load re-arms the failure signal
    // but not this one.
    ASSERT_TRUE(runner.Deserialize(beforeTheEnd));
    SaveManager::OnLoadComplete.Invoke();
    EXPECT_FALSE(runner.Graph()->QuestComplete) << "the restore resets the graph";
    world.RunFrames(4);
    EXPECT_TRUE(runner.Graph()->QuestComplete);
    EXPECT_EQ(signals, Strings{"complete"});
}

TEST_F(QuestRunner, FailureIsSignalledOnceAndAgainOnlyAfterACompletedCheckpointLoad) {
    auto fails = Flag();
    QuestManager& runner = Runner([&](QuestTree& tree) {
        auto& start = StartOf(tree);
        (void)tree.Connect(start, TaskOf(tree, "first", Flag(), fails));
        (void)tree.Connect(start, TaskOf(tree, "second", Flag(), fails));
    });
    world.RunFrames(2);
    // Both tasks are still unfailed here, because their shared flag is set afterwards.
    const std::string checkpoint = runner.Serialize();
    *fails = true;
    world.RunFrames(3);
    EXPECT_EQ(signals, Strings{"failed"}) << "two mandatory failures, one signal";

    // `fails` is still true, so the restored tasks fail again at once; the signal is missing
    // because of the latch, not for want of a failure.
    ASSERT_TRUE(runner.Deserialize(checkpoint));
    world.RunFrames(3);
    EXPECT_EQ(signals, Strings{"failed"}) << "without the end of a load the latch holds";

    // The frames above have failed the tasks again, so the checkpoint is restored once more before
    // the load event releases the latch.
    ASSERT_TRUE(runner.Deserialize(checkpoint));
    SaveManager::OnLoadComplete.Invoke();
    world.RunFrames(3);
    EXPECT_EQ(signals, (Strings{"failed", "failed"}));
}

TEST_F(QuestRunner, CompletionAndFailureInOnePassAreBothSignalledCompletionFirst) {
    Runner([&](QuestTree& tree) {
        auto& start = StartOf(tree);
        // Its flag holds from the start, so this route reaches the finish without any switching by
        // the test.
        auto& reach = TaskOf(tree, "reach", Flag(true), Flag());
        (void)tree.Connect(start, reach);
        (void)tree.Connect(reach, tree.Add<Ostrel::Quests::FinishState>("finish"));
        // The second route fails its task through the connection's Fail status. Both of that
        // task's own flags stay false, so the failure can't come from its conditions.
        auto& doomed = tree.Add<Ostrel::Quests::ChangeState>("doom");
        (void)tree.Connect(start, doomed);
        (void)tree.Connect(doomed, TaskOf(tree, "doomed", Flag(), Flag()),
                           Ostrel::Quests::QuestTaskStatus::Fail);
    });
    // After two frames neither route has reached its end; the third brings both signals, which
    // shows they come from the same pass.
    world.RunFrames(2);
    EXPECT_EQ(signals, Strings{});
    world.RunFrames(1);
    EXPECT_EQ(signals, (Strings{"complete", "failed"}));
}

TEST_F(QuestRunner, NoPassIsMadeWhileTheLevelWaitsOrACheckpointIsRestored) {
    struct Case {
        const char* name;
        bool* flag;
    };
    // Each case points at one static flag, so the same steps check both reasons for holding the
    // passes.
    for (const Case& c : {Case{"checkpoint restore", &SaveManager::IsLoading},
                          Case{"loading screen", &ApplicationManager::IsLoading}}) {
        SCOPED_TRACE(c.name);
        signals.clear();
        auto runs = std::make_shared<int>(0);
        QuestManager& runner = Runner([&](QuestTree& tree) {
            auto& intro = tree.Add<Ostrel::Quests::ActionState>("intro");
            intro.Actions.push_back(std::make_unique<quest_test::Counting>(runs));
            auto& task = TaskOf(tree, "task", Flag(), Flag());
            (void)tree.Connect(StartOf(tree), intro);
            (void)tree.Connect(intro, task);
        });
        // Nodes are numbered from 0 in the order they are added: "intro" is 0, "task" is 1 and the
        // start, made inside the Connect call, is 2. The record therefore makes "task" current and
        // passes over the intro.
        const std::string restored =
            R"({"States": [{"ID": 1, "isCurrentState": true, "status": 2, "TaskStatus": 0}]})";
        *c.flag = true;
        world.RunFrames(5);
        EXPECT_EQ(*runs, 0) << "the intro must not run before the saved state arrives";
        // The state is applied while the flag is still set, so the first pass after it clears
        // already sees "task" as current and the intro's count stays 0.
        ASSERT_TRUE(runner.Deserialize(restored));
        *c.flag = false;
        world.RunFrames(5);
        EXPECT_EQ(*runs, 0);
        ASSERT_EQ(runner.GetCurrentTasks().size(), 1u);
        EXPECT_EQ(runner.GetCurrentTasks()[0]->id, "task");
        // Removes this runner before the next case builds its own in the same level.
        world.Destroy(&runner.GetGameObject());
        world.RunFrames(1);
    }
}

TEST_F(QuestRunner, TheKeptStateOfASceneChangeResumesAFreshGraph) {
    auto done = Flag();
    // Used for both runners, so the nodes are added in the same order and get the same numbers, by
    // which saved records find them.
    const auto build = [&](QuestTree& tree) {
        auto& first = TaskOf(tree, "first", done, Flag());
        (void)tree.Connect(StartOf(tree), first);
        (void)tree.Connect(first, TaskOf(tree, "second", Flag(), Flag()));
    };
    QuestManager& before = Runner(build);
    *done = true;
    world.RunFrames(4);
    // The state is kept statically, outside the runner, and so outlasts the object destroyed next.
    QuestManager::SaveState();
    world.Destroy(&before.GetGameObject());
    world.RunFrames(1);

    *done = false;
    // `done` is false again, so "first" can't complete in the new graph; "second" can become
    // current only through the kept state.
    QuestManager& after = Runner(build);
    world.RunFrames(1);
    QuestManager::LoadState();
    world.RunFrames(1);
    ASSERT_EQ(after.GetCurrentTasks().size(), 1u);
    EXPECT_EQ(after.GetCurrentTasks()[0]->id, "second");
}

TEST_F(QuestRunner, WithoutAGraphOrAKeptStateNothingIsAppliedAndTheWarningSaysSo) {
    engine::LogCapture log;
    // Adds the component directly, since the Runner helper would give it a graph.
    auto& runner = world.CreateGameObject("Quests", level).AddComponent<QuestManager>();
    world.RunFrames(2);
    EXPECT_EQ(runner.Serialize(), "");
    EXPECT_FALSE(runner.Deserialize(R"({"States": []})"));
    EXPECT_TRUE(runner.GetTasks().empty());
    // SetUp's reset left no kept state and nothing has saved one since, so this logs the warning
    // and returns.
    QuestManager::LoadState();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Attempt to load null quest tree state"));
}

TEST_F(QuestRunner, ABrokenMissionStateIsRefusedAndBadRecordsAreSkipped) {
    QuestManager& runner = Runner([&](QuestTree& tree) {
        auto& start = StartOf(tree);
        (void)tree.Connect(start, TaskOf(tree, "task", Flag(), Flag()));
    });
    world.RunFrames(3);
    engine::LogCapture log;
    // The first text doesn't parse; the second does, but its "States" is a number instead of a
    // list.
    EXPECT_FALSE(runner.DeserializeChecked("not json"));
    EXPECT_FALSE(runner.DeserializeChecked(R"({"States": 3})"));
    ASSERT_EQ(runner.GetCurrentTasks().size(), 1u) << "a refused text leaves the graph alone";

    // One fault per record: 99 is past the two nodes, 0 is the start, status 7 is out of range for
    // the real task 1, and the last entry is not an object.
    const char* records = R"({"States": [
        {"ID": 99, "isCurrentState": true, "status": 2, "TaskStatus": 0},
        {"ID": 0, "isCurrentState": true, "status": 2, "TaskStatus": 0},
        {"ID": 1, "isCurrentState": true, "status": 7, "TaskStatus": 0},
        "a text"]})";
    // Bad records don't refuse the whole text. It is still applied, so the task that was current
    // is dropped and, with no usable record, none takes its place.
    EXPECT_TRUE(runner.DeserializeChecked(records));
    EXPECT_TRUE(runner.GetCurrentTasks().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "names node 99"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "names node 0"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "out of range"));
}

}  // namespace
