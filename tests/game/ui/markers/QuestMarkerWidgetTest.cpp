// The quest pin on the screen: the border rule, the mirror of a target
// behind the camera, the distance label, and the pin shown exactly while a
// current task that shows quest markers waits for a query item.

#include "game/ui/markers/QuestMarkerWidget.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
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

using Edge = QuestMarkerWidget::Edge;
using engine::Vector2;
using engine::Vector3;
using Ostrel::Quests::QuestTree;
using Ostrel::Quests::TaskState;

// Clamp takes a viewport point, with (0, 0) and (1, 1) as opposite corners and (0.5, 0.5) as the
// centre, and needs neither world nor camera. A point outside is pulled back along its line to the
// centre until it meets the border, so the direction to the target is kept.
TEST(QuestMarkerPlacement, ATargetOffTheScreenIsPinnedToTheBorderOnItsLineFromTheCentre) {
    struct Case {
        const char* name;
        Vector2 viewport;
        Vector2 placed;
        Edge edge;
    };
    // For (2, 1) the offset from the centre is (1.5, 0.5); scaling by 0.5 / 1.5 gives (0.5,
    // 0.167), hence (1, 2/3) on the right border. A point lying exactly on the left or right
    // border is not moved but already counts as that edge. At (2, 2) both offsets are equal, and
    // the tie goes to the top.
    const Case cases[] = {
        {"on the screen", {0.3f, 0.6f}, {0.3f, 0.6f}, Edge::OnScreen},
        {"right of the screen", {1.5f, 0.5f}, {1.0f, 0.5f}, Edge::Right},
        {"right and up", {2.0f, 1.0f}, {1.0f, 2.0f / 3.0f}, Edge::Right},
        {"above", {0.5f, 1.2f}, {0.5f, 1.0f}, Edge::Top},
        {"left and down", {-1.0f, 0.0f}, {0.0f, 1.0f / 3.0f}, Edge::Left},
        {"below: the on-screen arrow on the bottom border",
         {0.5f, -0.5f},
         {0.5f, 0.0f},
         Edge::OnScreen},
        {"beyond a corner: the top wins", {2.0f, 2.0f}, {1.0f, 1.0f}, Edge::Top},
        {"exactly on the right border", {1.0f, 0.25f}, {1.0f, 0.25f}, Edge::Right},
        {"exactly on the left border", {0.0f, 0.5f}, {0.0f, 0.5f}, Edge::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QuestMarkerWidget::Placement placed = QuestMarkerWidget::Clamp(c.viewport);
        // The scaled coordinates come from a division such as 2/3, so they are compared with a
        // tolerance; the edge is compared exactly.
        EXPECT_NEAR(placed.viewport.x, c.placed.x, 1e-5f);
        EXPECT_NEAR(placed.viewport.y, c.placed.y, 1e-5f);
        EXPECT_EQ(placed.edge, c.edge);
    }
}

// The camera keeps its default pose, looking along +z, so a negative z in the table is behind it.
// A perspective divide by a negative depth swaps left and right, and without the mirroring a
// target behind on the left would be marked on the right.
TEST(QuestMarkerPlacement, ATargetBehindTheCameraIsMirroredBeforeItIsPinned) {
    engine::World world;
    engine::GameObject& eye = world.CreateGameObject("Eye");
    eye.SetTag("MainCamera");
    const auto& camera = eye.AddComponent<engine::Camera>();
    struct Case {
        const char* name;
        Vector3 target;
        Edge edge;
        // Read for on-screen cases alone; in the border cases the edge already tells the side and
        // this value is ignored.
        bool leftHalf;
    };
    const Case cases[] = {
        {"ahead on the left", {-2, 0, 10}, Edge::OnScreen, true},
        {"behind on the left: mirrored ahead on the left", {-2, 0, -10}, Edge::OnScreen, true},
        {"behind on the right: mirrored ahead on the right", {2, 0, -10}, Edge::OnScreen, false},
        {"far right", {40, 0, 10}, Edge::Right, false},
        {"far right and behind", {40, 0, -10}, Edge::Right, false},
        {"high above ahead", {0, 40, 10}, Edge::Top, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QuestMarkerWidget::Placement placed = QuestMarkerWidget::Place(camera, c.target);
        EXPECT_EQ(placed.edge, c.edge);
        if (c.edge == Edge::OnScreen) {
            // The exact x depends on the camera's field of view and aspect, so just the half of
            // the screen is checked. The on-screen targets all lie at the camera's height, which
            // puts y at the middle.
            EXPECT_EQ(placed.viewport.x < 0.5f, c.leftHalf) << placed.viewport.x;
            EXPECT_NEAR(placed.viewport.y, 0.5f, 1e-4f);
        }
    }
}

// Comparing all sixteen pairs proves two things at once: different edges give different arrows,
// and asking twice for one edge gives the same text.
TEST(QuestMarkerPlacement, EachEdgeHasItsOwnArrow) {
    const Edge edges[] = {Edge::OnScreen, Edge::Top, Edge::Left, Edge::Right};
    for (const Edge a : edges) {
        EXPECT_FALSE(QuestMarkerWidget::Arrow(a).empty());
        for (const Edge b : edges) {
            EXPECT_EQ(QuestMarkerWidget::Arrow(a) == QuestMarkerWidget::Arrow(b), a == b);
        }
    }
}

TEST(QuestMarkerPlacement, TheDistanceLabelShowsTheWholePartOfTwiceTheDistance) {
    // The doubled value is cut, not rounded: 0.49 becomes 0.98 and shows 0, while 7.2 becomes 14.4
    // and shows 14. A negative distance shows 0 and not -6.
    const std::pair<float, const char*> cases[] = {
        {0.49f, "[0m]"}, {0.5f, "[1m]"}, {7.2f, "[14m]"}, {0.0f, "[0m]"}, {-3.0f, "[0m]"},
    };
    for (const auto& [metres, text] : cases) {
        EXPECT_EQ(QuestMarkerWidget::DistanceText(metres), text) << metres;
    }
}

// Builds the full screen setup once per test: a main camera, a canvas and one pin with its text
// and widget. The widget lives through a whole test, while items and runners come and go around
// it.
class QuestMarkerWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data.Path().string());
        engine::Analytics::ResetForTests();
        QuestManager::ResetForTests();
        ApplicationManager::IsLoading = false;
        Ostrel::GameSave::SaveManager::IsLoading = false;
        level = &world.CreateScene("Level_01");
        ASSERT_TRUE(world.SetActiveScene(*level));
        engine::GameObject& eye = world.CreateGameObject("Eye", level);
        eye.SetTag("MainCamera");
        eye.AddComponent<engine::Camera>();
        engine::GameObject& canvas = world.CreateGameObject("QuestMarkers", level);
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        engine::GameObject& pin = world.CreateGameObject("QuestMarker", level);
        pin.GetTransform().SetParent(&canvas.GetTransform(), false);
        auto& rect = pin.AddComponent<engine::RectTransform>();
        // Both anchors sit at the parent's middle, so AnchoredPosition is measured from the screen
        // centre and a centred pin reads (0, 0).
        rect.SetAnchorMin({0.5f, 0.5f});
        rect.SetAnchorMax({0.5f, 0.5f});
        rect.SetSizeDelta({90, 56});
        // The text is added before the widget, which draws through it and warns when its object
        // has none.
        text = &pin.AddComponent<engine::Text>();
        widget = &pin.AddComponent<QuestMarkerWidget>();
        // Without a rise the widget marks the target's own position, so a target at the camera's
        // height lands in the middle of the screen.
        widget->Rise = 0.0f;
    }
    void TearDown() override {
        QuestManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
        engine::Analytics::ResetForTests();
        engine::Application::SetPersistentDataPath("");
    }
    // The reference stays good until the test destroys the item's object; the world owns it.
    QuestQueryItem& MakeItem(const char* id, const Vector3& at) {
        engine::GameObject& object = world.CreateGameObject("Target", level);
        object.GetTransform().SetPosition(at);
        auto& item = object.AddComponent<QuestQueryItem>();
        item.QueryItemID = id;
        return item;
    }
    struct Mission {
        const char* waitsFor;  // the complete condition's id; nullptr: a plain condition
        bool showQuestMarker;
    };
    // A runner whose one task is current from the first pass and is
    // cancelled when `*done` is set.
    QuestManager& Runner(const Mission& mission, std::shared_ptr<bool> done) {
        auto& object = world.CreateGameObject("Quests", level);
        // Keeps the manager from starting before it has a graph; the object is switched on as the
        // last step.
        object.SetActive(false);
        auto& runner = object.AddComponent<QuestManager>();
        auto tree = std::make_unique<QuestTree>();
        tree->source = "test graph";
        auto& start = tree->Add<Ostrel::Quests::StartState>("start");
        tree->SetPrimeNode(&start);
        auto& task = tree->Add<TaskState>("task");
        task.Task.ShowQuestMarker = mission.showQuestMarker;
        if (mission.waitsFor != nullptr) {
            auto condition = std::make_unique<ObjectStateCondition>();
            condition->QueryObjectID = mission.waitsFor;
            task.Task.CompleteCondition = std::move(condition);
        }
        // Setting the flag ends the task through its cancel condition, so the task can stop being
        // current without the item changing state.
        task.Task.CancelCondition = std::make_unique<quest_test::Switch>(std::move(done));
        (void)tree->Connect(start, task);
        runner.SetGraph(std::move(tree));
        object.SetActive(true);
        return runner;
    }

    // Declared first and so destroyed last: the folder outlives the world whose persistent data
    // path points into it.
    test_support::TempFolder data{"quest-marker"};
    engine::World world;
    engine::Scene* level = nullptr;
    // This and the widget pointer below are borrowed from components the world owns, so both are
    // valid for the length of a test.
    engine::Text* text = nullptr;
    QuestMarkerWidget* widget = nullptr;
};

// One widget serves all cases, so the hidden check at the top of a round also proves that the
// previous round's pin went away with its item and runner.
TEST_F(QuestMarkerWidgetTest, ShowsExactlyWhileACurrentTaskWaitsForAnItem) {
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
        QuestManager::ResetForTests();
        // The target lies ahead and a little to the right, well inside the view, so visibility
        // depends on the mission alone.
        QuestQueryItem& item = MakeItem(c.itemId, {2, 0, 10});
        world.RunFrames(1);
        EXPECT_FALSE(widget->Shown()) << "no mission runner yet";
        QuestManager& runner = Runner(c.mission, quest_test::Flag());
        // The first passes move the graph from its start node to the task; the widget can pick up
        // the item after that.
        world.RunFrames(3);
        EXPECT_EQ(item.GetVisibility(), c.shown);
        EXPECT_EQ(widget->Shown(), c.shown);
        // The text's enabled state is what the player sees, so it must agree with what the widget
        // reports.
        EXPECT_EQ(text->Enabled(), c.shown);
        // The target is compared by address: it has to be this very item while shown, and null
        // while hidden, so no pointer to a destroyed item lingers.
        EXPECT_EQ(widget->Target(), c.shown ? &item : nullptr);
        world.Destroy(&item.GetGameObject());
        world.Destroy(&runner.GetGameObject());
        world.RunFrames(1);
    }
}

TEST_F(QuestMarkerWidgetTest, PointsAtItsTargetAndGoesWhenTheTaskEndsOrTheItemIsOff) {
    QuestQueryItem& item = MakeItem("Exit", {0, 0, 10});
    auto done = quest_test::Flag();
    Runner({"Exit", true}, done);
    world.RunFrames(3);
    ASSERT_TRUE(widget->Shown());
    EXPECT_EQ(widget->Last().edge, Edge::OnScreen);
    const Vector2 centre =
        widget->GetGameObject().GetComponent<engine::RectTransform>()->AnchoredPosition();
    // Straight ahead means viewport (0.5, 0.5), which is (0, 0) from the centred anchors. The
    // tolerance is half a canvas unit.
    EXPECT_NEAR(centre.x, 0.0f, 0.5f) << "a target straight ahead is marked at the centre";
    EXPECT_NEAR(centre.y, 0.0f, 0.5f);
    // The label is the arrow for the edge, a line break and the distance text, in that order.
    EXPECT_EQ(text->GetText(), QuestMarkerWidget::Arrow(Edge::OnScreen) + "\n[0m]")
        << "no local player: distance 0";

    engine::GameObject& pivot = world.CreateGameObject("Pivot", level);
    pivot.GetTransform().SetPosition({60, 0, 10});
    // The pivot takes over from the item's position. At x 60 and z 10 it lies about 80 degrees off
    // the view axis, so the pin goes to the right border although the item itself is still
    // straight ahead.
    item.MarkerPivot = engine::Ref<engine::Transform>(pivot.GetTransform());
    world.RunFrames(1);
    EXPECT_EQ(widget->Last().edge, Edge::Right) << "the pivot lies right of the screen";
    // Just the beginning is compared, since the distance follows the arrow.
    EXPECT_TRUE(text->GetText().starts_with(QuestMarkerWidget::Arrow(Edge::Right)))
        << text->GetText();

    item.SetEnabled(false);
    // The task is still current here, so the pin's going is due to the item alone; enabling it
    // again brings the pin back within one frame.
    world.RunFrames(1);
    EXPECT_FALSE(widget->Shown()) << "a disabled item wants no marker";
    item.SetEnabled(true);
    world.RunFrames(1);
    EXPECT_TRUE(widget->Shown());

    *done = true;
    // The cancel has to pass through the graph before the task stops being current, hence more
    // than one frame.
    world.RunFrames(3);
    EXPECT_FALSE(widget->Shown()) << "the task is no longer current";
    EXPECT_FALSE(text->Enabled());
}

TEST_F(QuestMarkerWidgetTest, AWidgetWithoutItsTextWarnsOnceAndShowsNothing) {
    // The fixture's own widget runs its first frames under this capture too, so a count of one
    // also shows that a complete widget does not warn.
    engine::LogCapture log;
    auto& lonely = world.CreateGameObject("Lonely", level).AddComponent<QuestMarkerWidget>();
    world.RunFrames(3);
    EXPECT_FALSE(lonely.Shown());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "QuestMarkerWidget on 'Lonely'"));
}

}  // namespace
