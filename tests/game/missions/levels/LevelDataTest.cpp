/*
 * Checks how a level number or a scene name becomes a selected scene, and what the level catalogue
 * answers about its ends. Selecting by number needs both a catalogue entry and a built scene,
 * while parsing a name looks at its form and can succeed with index 0. Boot is started before each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/app/ApplicationManager.h"
#include "game/missions/levels/LevelData.h"
#include "game/missions/levels/LevelsManager.h"
#include "tests/game/framework/app/SceneFlowSupport.h"

namespace flow_test {
namespace {

// The catalogue holds levels 1 to 3; the build has Level_01, Level_02_1,
// Level_02_2, Level_03_1 and Level_03_2.
class LevelSelection : public SceneFlow {
protected:
    void SetUp() override {
        SceneFlow::SetUp();
        Start("Boot");
    }
};

TEST_F(LevelSelection, SetResolvesTheBuiltSceneOrChangesNothing) {
    struct Case {
        int index;
        int subIndex;
        bool selected;
        std::string name;
        int sub;
    };
    // Sub-level 0 or -1 leaves the choice open: level 2 has no scene of its own, so its first
    // sub-scene is taken and subIndex becomes 1. A positive sub-level must match exactly; 2:3
    // fails and does not fall back to level_02_2.
    const std::vector<Case> cases = {
        {1, 0, true, "level_01", 0},   {2, 0, true, "level_02_1", 1},  // only sub-scenes are built
        {2, 2, true, "level_02_2", 2}, {3, -1, true, "level_03_1", 1},
        {1, 1, false, "", 0},  // no sub-scene of a single-scene level
        {2, 3, false, "", 0},          {4, 0, false, "", 0},  // not in the catalogue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + ":" + std::to_string(c.subIndex));
        // A new object per case, so a refused selection shows the empty state and not the level of
        // the case before.
        LevelData level;
        EXPECT_EQ(level.Set(c.index, c.subIndex), c.selected);
        EXPECT_EQ(level.name(), c.name);
        EXPECT_EQ(level.subIndex(), c.sub);
        EXPECT_EQ(level.Empty(), !c.selected);
        EXPECT_EQ(level.index(), c.selected ? c.index : 0);
    }
    LevelData kept;
    ASSERT_TRUE(kept.Set(2, 2));
    EXPECT_FALSE(kept.Set(9, 0));
    EXPECT_EQ(kept.name(), "level_02_2") << "a failed selection keeps the last one";
    kept.Reset();
    EXPECT_TRUE(kept.Empty());
    EXPECT_EQ(kept.name(), "");
}

TEST_F(LevelSelection, SceneNamesParseIntoLevelAndSubScene) {
    struct Case {
        const char* scene;
        bool parsed;
        int index;
        int sub;
    };
    // After the word Level, in upper or lower case, come one or two numbers and nothing else:
    // level_02_2 gives 2 and 2, while a letter or a third number is refused.
    const std::vector<Case> cases = {
        {"Level_01", true, 1, 0},    {"level_02_2", true, 2, 2},    {"LEVEL_03_1", true, 3, 1},
        {"Level_07", true, 0, 0},  // not in the catalogue: no entry, index 0
        {"Boot", false, 0, 0},       {"Level", false, 0, 0},        {"Level_x", false, 0, 0},
        {"Level_01_a", false, 0, 0}, {"Level_01_2_3", false, 0, 0}, {"Stage_01", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        LevelData level;
        EXPECT_EQ(level.ParseFromSceneName(c.scene), c.parsed);
        EXPECT_EQ(level.index(), c.index);
        EXPECT_EQ(level.subIndex(), c.sub);
        // The name keeps the spelling it was given, whereas Set yields lower case.
        EXPECT_EQ(level.name(), c.parsed ? std::string(c.scene) : std::string());
    }
}

TEST_F(LevelSelection, TheCatalogueKnowsItsLastLevelAndComesFromItsTemplate) {
    LevelsManager* manager = LevelsManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->GetGameObject().GetScene()->IsPersistent());
    EXPECT_EQ(LevelsManager::Instance(), manager) << "made once";
    EXPECT_FALSE(manager->IsLastLevel(1));
    EXPECT_TRUE(manager->IsLastLevel(3));
    // Level 4 lies past the end and is not the last one, so an "at or beyond" comparison would be
    // wrong here. Its descriptor is null, which callers have to expect.
    EXPECT_FALSE(manager->IsLastLevel(4));
    EXPECT_EQ(manager->GetDescriptor(4), nullptr);
    EXPECT_EQ(LevelData::SceneName(3), "Level_03");
    // The level is padded to two digits and the sub-level is not. The name is only put together:
    // no such scene is in the build.
    EXPECT_EQ(LevelData::SceneName(12, 2), "Level_12_2");
}

}  // namespace
}  // namespace flow_test
