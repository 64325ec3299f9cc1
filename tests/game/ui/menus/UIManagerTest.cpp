/*
 * Runs a UIManager with six panels frame by frame and checks which panel is current, which ones
 * are active and what the progress callbacks receive. A change is a fade during which both panels
 * are active and none is current; a change asked for meanwhile is kept until the fade ends. The
 * tests cover how such kept requests are replaced, carried out or left waiting. They steer by
 * frame counts: 12 frames outlast one 0.3 s fade, and 30 or 40 outlast two in a row.
 */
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
        // The manager must not start before its six panel references are filled, so the root is
        // activated after the loop.
        root.SetActive(false);
        manager = &root.AddComponent<UIManager>();
        manager->TransitionTime = 0.3f;
        // Slots and names are paired by index, so a panel added to one array must be added to the
        // other at the same place.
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
    // With a time scale of 0 scaled time stands still, so the fade can finish only by counting
    // unscaled time.
    engine::Time::SetTimeScale(0.0f);
    // Declared outside the callback and captured by reference, so it has to outlive the fade that
    // fills it.
    std::vector<float> progress;
    manager->ShowBrief([&](float x) { progress.push_back(x); });
    EXPECT_EQ(manager->CurrentPanel(), std::nullopt) << "none while fading";
    EXPECT_TRUE(manager->IsActive(Panel::Game));
    EXPECT_TRUE(manager->IsActive(Panel::Brief));
    Frames(12);
    EXPECT_EQ(manager->CurrentPanel(), Panel::Brief);
    EXPECT_FALSE(manager->IsActive(Panel::Game));
    EXPECT_EQ(manager->briefPanel->GetAlpha(), 1.0f);
    // Fatal on purpose: reading front and back of an empty vector would be undefined.
    ASSERT_GE(progress.size(), 9u) << "about 0.3 s of frames, then the last call";
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(Panels, AChangeAskedForDuringAFadeStartsWhenItEndsAndTheLatestWins) {
    manager->ShowPause({});
    // Two frames are well short of 0.3 s, so the requests below arrive in the middle of the fade.
    Frames(2);
    ASSERT_TRUE(manager->Fading());
    engine::LogCapture log;
    manager->ShowOptions({});
    // There is room for one kept change: the resume to Game replaces Options, which is then not
    // shown at all.
    manager->HidePause({});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "the change to Options gives way to Game"));
    Frames(30);
    EXPECT_EQ(manager->CurrentPanel(), Panel::Game) << "the latest request, after the fade";
    EXPECT_FALSE(manager->IsActive(Panel::Options));
    EXPECT_FALSE(manager->IsActive(Panel::Menu));
    // Finds the log entry for the end of the first fade, or gives -1 when there is none. It proves
    // that Menu was fully shown and the running fade was not cut short.
    const int shownMenu = [&] {
        for (std::size_t i = 0; i < log.Entries().size(); ++i) {
            if (log.Entries()[i].message == "Panels: Menu shown") {
                return static_cast<int>(i);
            }
        }
        return -1;
    }();
    EXPECT_GE(shownMenu, 0) << "the running fade ends first";
}

// A level ends once: its end panel asked for during a fade must come.
TEST_F(Panels, AnEndPanelAskedForDuringAFadeComesAfterIt) {
    const struct Case {
        const char* name;
        // A pointer to member lets one body run for both end panels.
        void (UIManager::*show)(IUIManager::Animation);
        Panel panel;
        const char* logged;
    } cases[] = {
        {"win", &UIManager::ShowWin, Panel::Win, "Panels: Win shown (the win panel)"},
        {"lose", &UIManager::ShowLose, Panel::Lose, "Panels: Lose shown (the lose panel)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->ShowPause({});
        Frames(12);
        ASSERT_EQ(manager->CurrentPanel(), Panel::Menu);
        manager->HidePause({});
        Frames(2);
        ASSERT_TRUE(manager->Fading()) << "the resume fades back to the game panel";
        engine::LogCapture log;
        std::vector<float> progress;
        (manager->*c.show)([&](float x) { progress.push_back(x); });
        // Covers the rest of the resume fade and then the whole fade to the end panel.
        Frames(40);
        EXPECT_EQ(manager->CurrentPanel(), c.panel);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, c.logged));
        ASSERT_FALSE(progress.empty()) << "the end panel's animation ran";
        EXPECT_EQ(progress.back(), 1.0f);
        // Goes back to the game panel, from which the next case has to start.
        manager->HidePause({});
        Frames(12);
        ASSERT_EQ(manager->CurrentPanel(), Panel::Game);
    }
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
    // The resume does not replace the waiting win panel as it replaced Options above. It fades
    // Brief to Game, which meets the win panel's condition, and the win panel then follows by
    // itself.
    manager->HidePause({});
    Frames(40);
    EXPECT_EQ(manager->CurrentPanel(), Panel::Win);
    EXPECT_FALSE(manager->IsActive(Panel::Brief));
    EXPECT_FALSE(manager->IsActive(Panel::Game));
}

}  // namespace
