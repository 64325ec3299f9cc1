/*
 * Checks how a score setup becomes a tree of score lines and how those lines show what the score
 * keeper counted. The fixture writes the prefabs and creates the keeper, and MakeList assembles a
 * display list; a test writes a setup, fires scores and runs a frame, after which Shown flattens
 * the tree into one string. The setup is shared by the process, so it is reset around each test
 * and its file is written before the first frame. Later tests take away templates, box or setup
 * and expect the rest to work.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/config/ScoreSetup.h"
#include "game/framework/progress/ScoreDisplayList.h"
#include "game/framework/progress/ScoreLine.h"
#include "game/framework/progress/ScoreLineGroup.h"
#include "game/framework/progress/ScoreManager.h"
#include "tests/game/framework/FrameworkTestSupport.h"
#include "tests/game/framework/progress/ScoreTestSupport.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Ostrel::DB::ScoreSetup;
using score_test::Target;

// A line template whose root carries `type` with three texts as children.
std::string LineTemplate(const std::string& type) {
    // The ids tie the fields of the line to the components of its children: Label to 10, Count to
    // 11, Summ to 12 and SubitemBox to 13. An id changed on one side must be changed on the other.
    return R"({"root": {"name": "Line", "components": [
        {"id": 1, "type": "Engine.UI.RectTransform"},
        {"id": 2, "type": ")" +
           type + R"(", "fields": {"Label": {"ref": 10}, "Count": {"ref": 11},
                                  "Summ": {"ref": 12}, "SubitemBox": {"ref": 13}}}],
        "children": [
            {"name": "Label", "components": [{"id": 10, "type": "Engine.UI.Text"}]},
            {"name": "Count", "components": [{"id": 11, "type": "Engine.UI.Text"}]},
            {"name": "Summ", "components": [{"id": 12, "type": "Engine.UI.Text"}]},
            {"name": "Box", "components": [{"id": 13, "type": "Engine.UI.RectTransform"}]}]}})";
}

// Groups nest through parentID and items hang on a group through GroupID, with 0 meaning the top
// level: Takedowns lies in Stealth, and Secret in no group at all. Lost names group 7 and Orphan
// names parent 9; neither exists, so both stay out of the display.
constexpr const char* kSetup = R"({"type": "Ostrel.DB.ScoreSetup", "fields": {
    "DefaultValue": 10,
    "Items": [
        {"Name": "HideBody", "Value": 50, "Label": "Bodies hidden", "GroupID": 1},
        {"Name": "SilentKill", "Value": 100, "Label": "Silent takedowns", "GroupID": 3},
        {"Name": "Alarm", "Value": -200, "Label": "Alarms raised", "GroupID": 2},
        {"Name": "Secret", "Value": 250, "Label": "Secrets found", "GroupID": 0},
        {"Name": "Lost", "Value": 5, "Label": "In no group", "GroupID": 7}],
    "Groups": [
        {"ID": 1, "parentID": 0, "Label": "Stealth"},
        {"ID": 2, "parentID": 0, "Label": "Mistakes"},
        {"ID": 3, "parentID": 1, "Label": "Takedowns"},
        {"ID": 4, "parentID": 9, "Label": "Orphan"}]}})";

class ScoreDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // A setup kept from an earlier test would be used in place of the file this test writes.
        ScoreSetup::ResetForTests();
        resources.Write("Prefabs/ScoreLine.prefab.json", LineTemplate("ScoreLine"));
        resources.Write("Prefabs/GroupLine.prefab.json", LineTemplate("ScoreLineGroup"));
        // A template without components, for the case where a loaded prefab is of no use as a
        // line.
        resources.Write("Prefabs/Plain.prefab.json", R"({"root": {"name": "Plain"}})");
        keeper = &world.CreateGameObject("Score").AddComponent<ScoreManager>();
    }
    void TearDown() override { ScoreSetup::ResetForTests(); }

    // Nothing is built here: the lines come with the first frame, so a test can still swap a
    // template or leave the setup out. Without withBox the list has no SubitemBox to put lines
    // into.
    ScoreDisplayList& MakeList(bool withBox = true) {
        engine::GameObject& object = world.CreateGameObject("Scores");
        object.AddComponent<engine::RectTransform>();
        ScoreDisplayList& list = object.AddComponent<ScoreDisplayList>();
        if (withBox) {
            engine::GameObject& box = world.CreateGameObject("Box");
            box.GetTransform().SetParent(&object.GetTransform());
            list.SubitemBox =
                engine::Ref<engine::RectTransform>(box.AddComponent<engine::RectTransform>());
        }
        engine::GameObject& total = world.CreateGameObject("Total");
        total.GetTransform().SetParent(&object.GetTransform());
        list.TotalScore = engine::Ref<engine::Text>(total.AddComponent<engine::Text>());
        list.ScoreLineTemplate = engine::Resources::Load<engine::Template>("Prefabs/ScoreLine");
        list.GroupLineTemplate = engine::Resources::Load<engine::Template>("Prefabs/GroupLine");
        return list;
    }

    // The built lines as "Label(count/summ)", groups with their contents in
    // brackets.
    static std::string Shown(const AScoreDisplayGroup& group) {
        std::string out;
        for (const auto& ref : group.subItems) {
            const AScoreDisplayItem* item = ref.Get();
            // A reference whose object is gone gives null and leaves no trace in the string.
            if (item == nullptr) {
                continue;
            }
            if (!out.empty()) {
                out += ' ';
            }
            if (const auto* line = dynamic_cast<const ScoreLine*>(item)) {
                out += line->Label->GetText() + "(" + line->Count->GetText() + "/" +
                       line->Summ->GetText() + ")";
            } else if (const auto* sub = dynamic_cast<const ScoreLineGroup*>(item)) {
                // A group appends its own contents by calling Shown again, so nesting shows as
                // brackets within brackets, and a group without lines ends in "[]".
                out += sub->Label->GetText() + "(" + sub->Count->GetText() + "/" +
                       sub->Summ->GetText() + ")[" + Shown(*sub) + "]";
            }
        }
        return out;
    }

    // Declared before the world and therefore destroyed after it, so the prefab files outlive the
    // objects made from them.
    framework_test::ResourceFolder resources;
    engine::World world;
    // The world owns the component; the pointer is not cleared when its object is destroyed.
    ScoreManager* keeper = nullptr;
};

TEST_F(ScoreDisplay, LinesFollowTheGroupsOfTheSetupAndShowTheKeepersCounts) {
    resources.Write("ConfigOstrel.DB.ScoreSetup.json", kSetup);
    ScoreDisplayList& list = MakeList();
    // Fired before the lines exist, yet the first frame must show it: one Alarm at -200 gives
    // 1/-200.
    keeper->FireCustomScore("Alarm", Target(1));
    world.RunFrames(1);
    ASSERT_EQ(list.ScoreSetup, ScoreSetup::Instance());
    // Within a parent, groups come before items, so Takedowns precedes Bodies hidden although its
    // item is listed later in the setup.
    EXPECT_EQ(Shown(list),
              "Stealth(0/0)[Takedowns(0/0)[Silent takedowns(0/0)] Bodies hidden(0/0)] "
              "Mistakes(1/-200)[Alarms raised(1/-200)] Secrets found(0/0)");
    EXPECT_EQ(list.TotalScore->GetText(), "0");

    keeper->FireCustomScore("HideBody", Target(1));
    keeper->FireCustomScore("HideBody", Target(2));
    keeper->FireCustomScore("SilentKill", Target(1));
    world.RunFrames(1);
    // Groups add up their contents from the inside out: Takedowns with 1/100 and Bodies hidden
    // with 2/100 make 3/200 for Stealth.
    EXPECT_EQ(Shown(list),
              "Stealth(3/200)[Takedowns(1/100)[Silent takedowns(1/100)] Bodies hidden(2/100)] "
              "Mistakes(1/-200)[Alarms raised(1/-200)] Secrets found(0/0)");
    // The lines add up to 200 - 200 = 0. The keeper's total stood at 0 after the Alarm, not at
    // -200, so the later 50 + 50 + 100 bring it to 200.
    EXPECT_EQ(list.TotalScore->GetText(), "200") << "the keeper's total, not the lines' sum";

    // Each line sits under its group's box and remembers its type.
    const auto* stealth = dynamic_cast<const ScoreLineGroup*>(list.subItems[0].Get());
    ASSERT_NE(stealth, nullptr);
    EXPECT_EQ(stealth->GetTransform().Parent(), &list.SubitemBox->GetTransform());
    // Index 1, because the nested group Takedowns takes index 0.
    const auto* hidden = dynamic_cast<const ScoreLine*>(stealth->subItems[1].Get());
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->GetTransform().Parent(), &stealth->SubitemBox->GetTransform());
    EXPECT_EQ(hidden->DisplayedType.Name, "HideBody");

    // Without a keeper the lines and the total read 0.
    world.DestroyImmediate(&keeper->GetGameObject());
    world.RunFrames(1);
    EXPECT_EQ(list.TotalScore->GetText(), "0");
    EXPECT_EQ(hidden->Count->GetText(), "0");
}

TEST_F(ScoreDisplay, GroupsThatWouldEncloseThemselvesAreLeftOut) {
    // Two ways to run in circles: group 0 is its own parent, and the second group 1 lies in group
    // 2, which lies in group 1. Following either without a check would not end.
    resources.Write("ConfigOstrel.DB.ScoreSetup.json",
                    R"({"type": "Ostrel.DB.ScoreSetup", "fields": {
                        "Items": [{"Name": "HideBody", "Label": "Bodies", "GroupID": 1}],
                        "Groups": [
                            {"ID": 0, "parentID": 0, "Label": "Zero"},
                            {"ID": 1, "parentID": 0, "Label": "A"},
                            {"ID": 2, "parentID": 1, "Label": "B"},
                            {"ID": 1, "parentID": 2, "Label": "A again"}]}})");
    ScoreDisplayList& list = MakeList();
    const LogCapture log;
    world.RunFrames(1);
    // The repeated group is dropped but its parent B stays, with nothing in its brackets.
    EXPECT_EQ(Shown(list), "A(0/0)[B(0/0)[] Bodies(0/0)]");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "score group 0 encloses itself"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "score group 1 encloses itself"));
}

TEST_F(ScoreDisplay, MissingPiecesAreWarningsAndTheRestIsShown) {
    resources.Write("ConfigOstrel.DB.ScoreSetup.json", kSetup);
    {
        // A group template without a group line: no group lines, the
        // top-level score line still comes.
        ScoreDisplayList& list = MakeList();
        list.GroupLineTemplate = engine::Resources::Load<engine::Template>("Prefabs/Plain");
        const LogCapture log;
        world.RunFrames(1);
        // Lines inside groups have no parent to go to and are missing too. Secrets found has
        // GroupID 0 and needs no group line.
        EXPECT_EQ(Shown(list), "Secrets found(0/0)");
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 "GroupLineTemplate (Prefabs/Plain) carries no ScoreLineGroup"));
        EXPECT_EQ(world.Find("Plain(Clone)"), nullptr) << "the unsuitable copies are gone";
        // Removed so that this list takes no part in the frames of the next block.
        world.DestroyImmediate(&list.GetGameObject());
    }
    {
        ScoreDisplayList& list = MakeList();
        list.ScoreLineTemplate = nullptr;
        const LogCapture log;
        world.RunFrames(1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "ScoreLineTemplate is not set"));
        // The groups are still built, with empty brackets where score lines would be. Secrets
        // found is a score line itself and is gone.
        EXPECT_EQ(Shown(list), "Stealth(0/0)[Takedowns(0/0)[]] Mistakes(0/0)[]");
        world.DestroyImmediate(&list.GetGameObject());
    }
    {
        // Without a box nothing is built; the total is still shown.
        ScoreDisplayList& list = MakeList(false);
        keeper->FireCustomScore("Secret", ScoreManager::SinleItem);
        world.RunFrames(1);
        EXPECT_TRUE(list.subItems.empty());
        // The total comes from the keeper and not from the lines, so the 250 of Secret appears
        // although no line was built.
        EXPECT_EQ(list.TotalScore->GetText(), "250");
        world.DestroyImmediate(&list.GetGameObject());
    }
}

TEST_F(ScoreDisplay, WithoutASetupNothingIsBuiltAndTheTotalIsShown) {
    // No setup file is written in this test and SetUp has dropped a cached one, so the list looks
    // for a setup and finds none.
    ScoreDisplayList& list = MakeList();
    keeper->FireCustomScore("Secret", ScoreManager::SinleItem);
    const LogCapture log;
    world.RunFrames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "ScoreDisplayList on Scores: there is no score setup "
                             "(ConfigOstrel.DB.ScoreSetup)"));
    EXPECT_TRUE(list.subItems.empty());
    EXPECT_EQ(list.TotalScore->GetText(), "0") << "no points without a setup";
}

TEST_F(ScoreDisplay, AppendedItemsKeepTheirLocalLayoutAndGroupsSumThem) {
    resources.Write("ConfigOstrel.DB.ScoreSetup.json", kSetup);
    engine::GameObject& object = world.CreateGameObject("Group");
    // Assembled by hand without a prefab, so group and lines have no texts assigned; RefreshData
    // must return its sum all the same.
    ScoreLineGroup& group = object.AddComponent<ScoreLineGroup>();
    engine::GameObject& box = world.CreateGameObject("Box");
    // Moved off the origin so that local and world positions differ. A line that kept its world
    // position would end up at local (-100, -20, 0) instead of (0, -20, 0).
    box.GetTransform().SetPosition({100, 0, 0});
    group.SubitemBox =
        engine::Ref<engine::RectTransform>(box.AddComponent<engine::RectTransform>());
    keeper->FireCustomScore("HideBody", Target(1));
    keeper->FireCustomScore("Secret", Target(1));
    for (const char* name : {"HideBody", "Secret", "HideBody"}) {
        engine::GameObject& lineObject = world.CreateGameObject(name);
        lineObject.GetTransform().SetLocalPosition({0, -20, 0});
        ScoreLine& line = lineObject.AddComponent<ScoreLine>();
        // The name is what ties the line to the keeper's count, so two lines with the same name
        // show the same numbers.
        line.DisplayedType.Name = name;
        group.AppendSubitem(line);
        EXPECT_EQ(lineObject.GetTransform().Parent(), &box.GetTransform());
        EXPECT_EQ(lineObject.GetTransform().LocalPosition(), engine::Vector3(0, -20, 0));
    }
    // HideBody was fired once and gives 1/50 on both of its lines, Secret gives 1/250, so the
    // group returns 3/350.
    const auto sum = group.RefreshData();
    EXPECT_EQ(sum.Count, 3);
    EXPECT_EQ(sum.Summ, 50 + 250 + 50) << "each line counts, the same type twice too";
    // Pairs add field by field: 1 + 3 = 4 and 2 - 5 = -3, so negative sums carry through.
    EXPECT_EQ((AScoreDisplayItem::ResultPair{1, 2} + AScoreDisplayItem::ResultPair{3, -5}),
              (AScoreDisplayItem::ResultPair{4, -3}));
}

}  // namespace
