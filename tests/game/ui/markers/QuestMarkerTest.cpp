// The quest marker of a mission target: shown over the query item exactly
// while a current task that shows quest markers waits for that item's
// state, and hidden otherwise.

#include "game/ui/markers/QuestMarker.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/save/SaveManager.h"
#include "game/missions/quests/QuestConditions.h"
#include "game/missions/quests/QuestManager.h"
#include "game/missions/quests/QuestQueryItem.h"
#include "game/missions/quests/QuestStates.h"
#include "game/missions/quests/TaskState.h"
#include "tests/game/missions/quests/QuestTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using Ostrel::Quests::QuestTree;
using Ostrel::Quests::TaskState;

// World-level fixture for the marker: one active scene, one target and one mission runner built on
// demand. The data folder is declared before the world, so it is destroyed after it, and TearDown
// resets the managers while the world still exists.
class QuestMarkerTest : public ::testing::Test {
protected:
    // The reset managers and loading flags are statics that outlive a test, so they are put back
    // before the scene exists. Otherwise a test would start from whatever the previous one left.
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data.Path().string());
        engine::Analytics::ResetForTests();
        QuestManager::ResetForTests();
        ApplicationManager::IsLoading = false;
        Ostrel::GameSave::SaveManager::IsLoading = false;
        level = &world.CreateScene("Level_01");
        // A fatal failure here also skips the test body, so no test runs on a world without its
        // active scene.
        ASSERT_TRUE(world.SetActiveScene(*level));
    }
    void TearDown() override {
        QuestManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
        engine::Analytics::ResetForTests();
        engine::Application::SetPersistentDataPath("");
    }

    struct Target {
        QuestQueryItem* item;
        QuestMarker* marker;
    };
    Target MakeTarget(const char* id, const engine::Vector3& at) {
        engine::GameObject& object = world.CreateGameObject("Target", level);
        object.GetTransform().SetPosition(at);
        // The item goes on first, so the marker finds it on the same object whenever it looks for
        // it.
        auto& item = object.AddComponent<QuestQueryItem>();
        item.QueryItemID = id;
        return {&item, &object.AddComponent<QuestMarker>()};
    }

    struct Mission {
        const char* waitsFor;  // the complete condition's id; nullptr: a plain condition
        bool showQuestMarker;
    };
    // A runner whose one task, current from the first pass, completes when
    // `*done` is set.
    QuestManager& Runner(const Mission& mission, std::shared_ptr<bool> done) {
        auto& object = world.CreateGameObject("Quests", level);
        // The object stays inactive until SetGraph has run, so the manager starts with its graph
        // already in place.
        object.SetActive(false);
        auto& runner = object.AddComponent<QuestManager>();
        auto tree = std::make_unique<QuestTree>();
        tree->source = "test graph";
        auto& start = tree->Add<Ostrel::Quests::StartState>("start");
        // The prime node is where the graph begins; the link from start to task below is what
        // makes the task current.
        tree->SetPrimeNode(&start);
        auto& task = tree->Add<TaskState>("task");
        task.Task.ShowQuestMarker = mission.showQuestMarker;
        // A null id leaves the complete condition as TaskState made it, so the task waits for no
        // object at all.
        if (mission.waitsFor != nullptr) {
            auto condition = std::make_unique<ObjectStateCondition>();
            condition->QueryObjectID = mission.waitsFor;
            task.Task.CompleteCondition = std::move(condition);
        }
        // The flag feeds the cancel condition, while the complete condition goes on waiting for
        // its item. The pointer is shared, so a test that keeps its own copy can still flip the
        // flag once the graph owns the switch.
        task.Task.CancelCondition = std::make_unique<quest_test::Switch>(std::move(done));
        (void)tree->Connect(start, task);
        // Moving the pointer hands the graph to the runner. The nodes stay where they are, and
        // nothing here touches the tree afterwards.
        runner.SetGraph(std::move(tree));
        object.SetActive(true);
        return runner;
    }

    test_support::TempFolder data{"quest-marker"};
    engine::World world;
    engine::Scene* level = nullptr;
};

TEST_F(QuestMarkerTest, ShowsExactlyWhileACurrentTaskWaitsForItsItem) {
    struct Case {
        const char* name;
        Mission mission;
        const char* itemId;
        bool shown;
    };
    const Case cases[] = {
        {"the task waits for the item", {"Exit", true}, "Exit", true},
        {"the task shows no quest markers", {"Exit", false}, "Exit", false},
        {"the task waits for another item", {"Door", true}, "Exit", false},
        {"the ids differ in case", {"exit", true}, "Exit", false},
        {"the task waits for no object state", {nullptr, true}, "Exit", false},
        {"an item without an id", {"", true}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager's static state would otherwise carry the previous case's mission into this
        // one.
        QuestManager::ResetForTests();
        const Target target = MakeTarget(c.itemId, {2, 0, 3});
        world.RunFrames(1);
        EXPECT_FALSE(target.marker->Shown()) << "no mission runner yet";
        QuestManager& runner = Runner(c.mission, quest_test::Flag());
        // Several passes are needed: the graph has to leave its start node for the task before the
        // marker can follow.
        world.RunFrames(3);
        // Checking the item and the marker separately tells where a failure sits: both wrong
        // points to the quest side, the marker alone to the marker.
        EXPECT_EQ(target.item->GetVisibility(), c.shown);
        EXPECT_EQ(target.marker->Shown(), c.shown);
        world.Destroy(&target.item->GetGameObject());
        world.Destroy(&runner.GetGameObject());
        // Destroy is given a frame to take effect, so no old target or runner is left when the
        // next case builds its own.
        world.RunFrames(1);
    }
}

TEST_F(QuestMarkerTest, FloatsOverThePivotAndGoesWhenTheTaskEndsOrTheItemIsOff) {
    const Target target = MakeTarget("Exit", {2, 0, 3});
    // The test keeps this copy of the flag to end the task later.
    auto done = quest_test::Flag();
    Runner({"Exit", true}, done);
    world.RunFrames(3);
    engine::GameObject* pin = target.marker->Pin();
    ASSERT_NE(pin, nullptr);
    ASSERT_TRUE(target.marker->Shown());
    EXPECT_EQ(pin->GetComponent<engine::Collider>(), nullptr) << "queries never see it";
    // With no pivot set the pin stands over the item itself: from (2, 0, 3) the default height of
    // 2.5 gives (2, 2.5, 3).
    EXPECT_LT(engine::Vector3::Distance(pin->GetTransform().Position(), {2, 2.5f, 3}), 1e-4f);

    engine::GameObject& pivot = world.CreateGameObject("Pivot", level);
    pivot.GetTransform().SetPosition({5, 1, -1});
    // The pivot now replaces the item's own position: y 1 plus the new height 1 gives (5, 2, -1).
    // The pin pointer taken earlier is read again, so the marker has to move the same object and
    // not make another.
    target.item->MarkerPivot = engine::Ref<engine::Transform>(pivot.GetTransform());
    target.marker->Height = 1.0f;
    world.RunFrames(1);
    EXPECT_LT(engine::Vector3::Distance(pin->GetTransform().Position(), {5, 2, -1}), 1e-4f);

    target.item->SetEnabled(false);
    world.RunFrames(1);
    EXPECT_FALSE(target.marker->Shown()) << "a disabled item wants no marker";
    target.item->SetEnabled(true);
    world.RunFrames(1);
    EXPECT_TRUE(target.marker->Shown());

    *done = true;
    world.RunFrames(3);
    EXPECT_FALSE(target.marker->Shown()) << "the task is no longer current";
}

TEST_F(QuestMarkerTest, AMarkerWithoutAQueryItemWarnsOnceAndShowsNothing) {
    // The capture starts before the component is added, so a warning counts whether it comes on
    // adding or in a frame. Three frames with a count of one show that it is not repeated per
    // frame.
    engine::LogCapture log;
    auto& marker = world.CreateGameObject("Lonely", level).AddComponent<QuestMarker>();
    world.RunFrames(3);
    EXPECT_FALSE(marker.Shown());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "QuestMarker on 'Lonely'"));
}

}  // namespace
