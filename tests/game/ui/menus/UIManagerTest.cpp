#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/ui/menus/UIManager.h"

namespace {

using Panel = IUIManager::Panel;

class Panels : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject& root = world.CreateGameObject("UI");
        root.SetActive(false);
        manager = &root.AddComponent<UIManager>();
        manager->TransitionTime = 0.3f;
        engine::Ref<engine::CanvasGroup>* slots[] = {&manager->gamePanel,  &manager->menuPanel,
                                                     &manager->briefPanel, &manager->optionsPanel,
                                                     &manager->winPanel,   &manager->losePanel};
        const char* names[] = {"Game", "Menu", "Brief", "Options", "Win", "Lose"};
        for (int i = 0; i < 6; ++i) {
            engine::GameObject& panel = world.CreateGameObject(names[i]);
            panel.GetTransform().SetParent(&root.GetTransform(), false);
            *slots[i] =
                engine::Ref<engine::CanvasGroup>(&panel.AddComponent<engine::CanvasGroup>());
        }
        root.SetActive(true);
    }
    void Frames(int n) { world.RunFrames(n); }

    engine::World world;
    UIManager* manager = nullptr;
};

TEST_F(Panels, AChangeFadesInUnscaledTimeAndEndsOnTheNewPanel) {
    EXPECT_EQ(manager->CurrentPanel(), Panel::Game);
    EXPECT_FALSE(manager->IsActive(Panel::Brief)) << "only the game panel shows at first";
    engine::Time::SetTimeScale(0.0f);
    std::vector<float> progress;
    manager->ShowBrief([&](float x) { progress.push_back(x); });
    EXPECT_EQ(manager->CurrentPanel(), std::nullopt) << "none while fading";
    EXPECT_TRUE(manager->IsActive(Panel::Game));
    EXPECT_TRUE(manager->IsActive(Panel::Brief));
    Frames(12);
    EXPECT_EQ(manager->CurrentPanel(), Panel::Brief);
    EXPECT_FALSE(manager->IsActive(Panel::Game));
    EXPECT_EQ(manager->briefPanel->GetAlpha(), 1.0f);
    ASSERT_GE(progress.size(), 9u) << "about 0.3 s of frames, then the last call";
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(Panels, AChangeAskedForDuringAFadeIsIgnored) {
    manager->ShowPause({});
    Frames(2);
    manager->ShowOptions({});
    manager->HidePause({});
    Frames(20);
    EXPECT_EQ(manager->CurrentPanel(), Panel::Menu);
    EXPECT_FALSE(manager->IsActive(Panel::Options));
}

// The win panel needs the game panel; while the brief panel shows it waits,
// and the resume asked for meanwhile still happens.
TEST_F(Panels, AChangeWaitingForItsPanelDoesNotHoldOffOthers) {
    manager->ShowBrief({});
    Frames(12);
    ASSERT_EQ(manager->CurrentPanel(), Panel::Brief);
    engine::LogCapture log;
    manager->ShowWin({});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Show Win"));
    Frames(20);
    EXPECT_EQ(manager->CurrentPanel(), Panel::Brief) << "the win panel waits for the game panel";
    manager->HidePause({});
    Frames(40);
    EXPECT_EQ(manager->CurrentPanel(), Panel::Win);
    EXPECT_FALSE(manager->IsActive(Panel::Brief));
    EXPECT_FALSE(manager->IsActive(Panel::Game));
}

}  // namespace
