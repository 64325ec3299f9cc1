/*
 * Checks two questions asked of ApplicationManager: whether a level is being played, answered from
 * the active scene's name, and whether the platform is mobile. The first test tries names alone
 * and then a world whose active scene changes; the second flips the platform flag.
 */
#include "game/framework/app/ApplicationManager.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Application.h"

namespace {

TEST(ApplicationManagerTest, ALevelIsAnActiveSceneNamedLevelInAnyCase) {
    struct Case {
        const char* name;
        bool level;
    };
    // The underscore counts, so "Level" alone is no level, and "The Level_01" fails because the
    // prefix must stand at the start.
    for (const Case& c : {Case{"Level_01", true}, Case{"level_04_2", true}, Case{"LEVEL_", true},
                          Case{"Level", false}, Case{"Loading", false}, Case{"MainMenu", false},
                          Case{"", false}, Case{"The Level_01", false}}) {
        EXPECT_EQ(ApplicationManager::IsProductionLevel(c.name), c.level) << c.name;
    }
    engine::World world;
    EXPECT_FALSE(ApplicationManager::InGame()) << "no scene";
    engine::Scene& menu = world.CreateScene("MainMenu");
    engine::Scene& level = world.CreateScene("Level_02");
    EXPECT_FALSE(ApplicationManager::InGame());
    ASSERT_TRUE(world.SetActiveScene(level));
    EXPECT_TRUE(ApplicationManager::InGame());
    ASSERT_TRUE(world.SetActiveScene(menu));
    EXPECT_FALSE(ApplicationManager::InGame());
}

// A desktop is no phone: the answer is the platform's, not a constant.
TEST(ApplicationManagerTest, ItIsMobileOnlyOnAMobilePlatform) {
    // The flag outlives the test, so its earlier value is kept and put back at the end.
    const bool before = engine::Application::IsMobilePlatform();
    for (const bool mobile : {false, true, false}) {
        engine::Application::SetMobilePlatform(mobile);
        EXPECT_EQ(ApplicationManager::IsMobile(), mobile) << mobile;
    }
    engine::Application::SetMobilePlatform(before);
}

}  // namespace
