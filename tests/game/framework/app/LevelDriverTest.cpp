/*
 * Drives GameManager through running levels and checks what it asks of the panels, the time scale,
 * the camera blur, the saves and the progress. Each test starts a level through the scene-flow
 * fixture; most of the work goes through fake panels that note the calls made on them. The
 * animations handed to those panels are kept, so a test can step them by hand instead of waiting
 * for a real panel to play them. Endings are set off by the mission runner's events or the
 * player's death and then timed in frames, 30 to the second.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Analytics.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/app/GameManager.h"
#include "game/framework/app/InterfaceLink.h"
#include "game/framework/config/GameSettings.h"
#include "game/framework/progress/GameProgress.h"
#include "game/framework/save/SaveManager.h"
#include "tests/game/framework/app/SceneFlowSupport.h"

namespace flow_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using Ostrel::GameManager;
using Panel = IUIManager::Panel;
using Strings = std::vector<std::string>;

// A panel switcher that records what the level driver asks of it.
class FakePanels final : public engine::Behaviour, public IUIManager {
public:
    // What the fake reports as shown. Tests set it directly, because the recorded Show and Hide
    // calls do not change it.
    Panel active = Panel::Game;
    Strings calls;
    // Holds the animation of the latest call only. Calling it with a progress from 0 to 1 stands
    // in for a panel that plays it.
    Animation last;

    [[nodiscard]] bool IsActive(Panel panel) const override { return panel == active; }
    [[nodiscard]] std::optional<Panel> CurrentPanel() const override { return active; }
    void ShowBrief(Animation a) override { Record("ShowBrief", std::move(a)); }
    void HidePause(Animation a) override { Record("HidePause", std::move(a)); }
    void ShowPause(Animation a) override { Record("ShowPause", std::move(a)); }
    void ShowOptions(Animation a) override { Record("ShowOptions", std::move(a)); }
    void ShowWin(Animation a) override { Record("ShowWin", std::move(a)); }
    void ShowLose(Animation a) override { Record("ShowLose", std::move(a)); }

protected:
    // Puts the fake behind the link through which the panels are reached, so this has to happen
    // before a test expects any call to be recorded.
    void Awake() override { InterfaceLink::PanelSwitcher.Fill(*this); }

private:
    void Record(const char* call, Animation a) {
        calls.emplace_back(call);
        last = std::move(a);
    }
};

class LevelDriver : public SceneFlow {
protected:
    // A start in `level`, prepared and running, with the fake panels.
    void Play(const std::string& level = "Level_01") {
        // The start comes first: the world that receives the fake panels, and the driver, player
        // and runner looked up in it, exist only after it.
        Start(level);
        panels = &world->CreateGameObject("Panels").AddComponent<FakePanels>();
        driver = GameManager::Instance();
        ASSERT_NE(driver, nullptr);
        player = world->FindObjectOfType<FlowPlayer>();
        runner = world->FindObjectOfType<FlowRunner>();
        Frames(10);
    }
    // Presses and releases the key with a frame after each, so that the next call is a fresh press
    // and not a key still held down.
    void PressEscape() {
        auto& input = engine::InputSystem::Of(*world);
        input.Queue(engine::InputEvent::KeyChange(engine::KeyCode::Escape, true));
        Frames(1);
        input.Queue(engine::InputEvent::KeyChange(engine::KeyCode::Escape, false));
        Frames(1);
    }
    [[nodiscard]] float Blur() const {
        return engine::Camera::Main()->GetComponent<engine::BlurPostProcess>()->Intensity();
    }
    // Scaled seconds until a line with `text` is logged (-1 when none within
    // `limit` seconds).
    float SecondsUntil(const LogCapture& log, const std::string& text, float limit = 10) {
        // The clock's time is scaled, so the result is measured in the same time as the delays.
        // The loop is bounded by frames instead, 300 for the default 10 seconds, and so it ends
        // even when the time scale is 0.
        const double start = world->GetClock().Time();
        for (int i = 0; i < static_cast<int>(limit * 30); ++i) {
            Frames(1);
            // The whole log is searched after each frame, so a line that was logged before the
            // call is found on the first frame.
            for (const auto& entry : log.Entries()) {
                if (entry.message == text) {
                    return static_cast<float>(world->GetClock().Time() - start);
                }
            }
        }
        return -1;
    }

    FakePanels* panels = nullptr;
    GameManager* driver = nullptr;
    FlowPlayer* player = nullptr;
    FlowRunner* runner = nullptr;
};

TEST_F(LevelDriver, ThePauseKeyActsByTheShownPanel) {
    struct Case {
        Panel shown;
        Strings calls;
        bool settingsReverted;
    };
    // Escape opens the brief from the game, closes the brief, menu or options, and does nothing
    // once a win or lose panel is up. Leaving the options this way also throws away settings that
    // were not applied.
    const std::vector<Case> cases = {
        {Panel::Game, {"ShowBrief"}, false},
        {Panel::Brief, {"HidePause"}, false},
        {Panel::Menu, {"HidePause"}, false},
        {Panel::Options, {"HidePause"}, true},
        {Panel::Win, {}, false},
        {Panel::Lose, {}, false},
    };
    Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shown));
        panels->active = c.shown;
        panels->calls.clear();
        ::Settings& settings = GameSettings::Settings();
        const float applied = settings.MainVolume.Value();
        // Makes a pending change that differs from the applied value: 0.25 becomes 0.5, and
        // another value becomes 0.25. Whether it survives the key press tells if the settings were
        // reverted.
        settings.MainVolume.SetValue(applied == 0.25f ? 0.5f : 0.25f);
        PressEscape();
        EXPECT_EQ(panels->calls, c.calls);
        EXPECT_EQ(settings.MainVolume.Value() == applied, c.settingsReverted);
        // Drops the pending change, so the next case starts from the applied value again.
        settings.Cancel();
    }
}

TEST_F(LevelDriver, TheBriefIsRefusedWhileBlockedLoadingOrAskingYesOrNo) {
    Play();
    // Static, so the lambda below can read it without a capture while each case sets it.
    static bool dialogShown = false;
    const Seam<bool()>::Scoped dialog(InterfaceLink::ModalDialogActive, [] { return dialogShown; });
    struct Case {
        const char* name;
        bool block;
        bool loading;
        bool dialog;
    };
    const std::vector<Case> cases = {{"blocked", true, false, false},
                                     {"loading", false, true, false},
                                     {"dialog", false, false, true},
                                     {"free", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver->SetBlockPause(c.block);
        ApplicationManager::IsLoading = c.loading;
        dialogShown = c.dialog;
        panels->calls.clear();
        // The player's counters run on through all four cases, so each case compares with the
        // value before its call: a refused brief adds 0, an accepted one adds 1.
        const int ended = player->interactionsEnded;
        GameManager::Brief();
        const bool refused = c.block || c.loading || c.dialog;
        EXPECT_EQ(panels->calls.empty(), refused);
        EXPECT_EQ(player->interactionsEnded - ended, refused ? 0 : 1);
        // The two counters move in step: an accepted brief ends the interaction and stops the
        // battle mode together, and a refused one does neither.
        EXPECT_EQ(player->battleModesStopped, player->interactionsEnded);
    }
    ApplicationManager::IsLoading = false;
}

TEST_F(LevelDriver, ThePauseAnimationBlursAndStopsTimeAndResumeUndoesIt) {
    Play();
    GameManager::Brief();
    ASSERT_TRUE(panels->last);
    // Progress p gives a blur of 0.45 * p and a time scale of 1 - p. Half way that is 0.225 and
    // 0.5; at the end the blur is full and time stands still.
    panels->last(0.5f);
    EXPECT_FLOAT_EQ(Blur(), 0.225f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f);
    panels->last(1.0f);
    EXPECT_FLOAT_EQ(Blur(), 0.45f);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    GameManager::Resume();
    ASSERT_EQ(panels->calls.back(), "HidePause");
    // Resuming runs the same values backwards: at 0.25 the blur is 0.45 * 0.75 = 0.3375, and the
    // time scale equals the progress.
    panels->last(0.25f);
    EXPECT_FLOAT_EQ(Blur(), 0.3375f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);
    panels->last(1.0f);
    EXPECT_EQ(Blur(), 0.0f);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "at exactly 1 the request is removed";

    // Exit leaves with the request dropped, so the menu runs at scale 1.
    GameManager::Brief();
    panels->last(1.0f);
    GameManager::Exit();
    ASSERT_TRUE(RunUntil([] { return !ApplicationManager::IsChangingScene(); }));
    EXPECT_EQ(Loaded(), (Strings{"MainMenu"}));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(LevelDriver, EndsComeAfterTheirDelaysInScaledTime) {
    struct Case {
        const char* name;
        void (*cause)(GameManager&, FlowRunner&);
        float untilLost;
    };
    // The delay before the loss is announced depends on its cause: 1 second after a death, 2
    // seconds after a failed mission.
    const std::vector<Case> cases = {
        {"the player's death", [](GameManager& g, FlowRunner&) { g.OnUserDead(); }, 1.0f},
        {"the mission's failure", [](GameManager&, FlowRunner& r) { r.failed.Invoke(); }, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new level, since a level that is already ending takes no second
        // ending.
        Restart();
        Play();
        LogCapture log;
        c.cause(*driver, *runner);
        // The tolerance of 0.05 s is one and a half frames, because the line is noticed only once
        // the frame that logged it is over.
        EXPECT_NEAR(SecondsUntil(log, "You Lost!"), c.untilLost, 0.05f);
        // The panel is due 30 frames after the line. At 27 frames it must still be missing and at
        // 31 it must be there, which leaves a little room for rounding on both sides.
        Frames(27);
        EXPECT_TRUE(panels->calls.empty());
        Frames(4);
        EXPECT_EQ(panels->calls, (Strings{"ShowLose"})) << "the panel a second later";
    }
}

TEST_F(LevelDriver, AWinRecordsTheLevelAndShowsTheWinPanelOrTheMenuAfterTheLast) {
    struct Case {
        const char* level;
        int index;
        bool last;
    };
    // Level 3 is the last one here, so its win leads to the main menu, while a win in level 1
    // shows the panel. The index is what progress and saves are filed under, whatever the
    // sub-scene.
    for (const Case& c : {Case{"Level_01", 1, false}, Case{"Level_03_1", 3, true}}) {
        SCOPED_TRACE(c.level);
        Restart();
        Play(c.level);
        auto* saves = Ostrel::GameSave::SaveManager::Instance();
        ASSERT_NE(saves, nullptr);
        const std::string checkpoint = DataFile("save_" + std::to_string(c.index) + ".data");
        // A checkpoint file and its entry in the save data are made by hand, so that the win has
        // both to remove.
        std::ofstream(checkpoint) << "checkpoint";
        saves->saveData.Set(c.index, 0, checkpoint);
        LogCapture log;
        runner->complete.Invoke();
        EXPECT_NEAR(SecondsUntil(log, "You Win!"), 2.0f, 0.05f);
        EXPECT_TRUE(GameProgress::GetLevel(c.index).Success);
        const auto& flags = GameProgress::GetLevel(c.index).ObjectiveMask;
        // Copying the flags into a plain vector compares the whole pattern at once, its length of
        // three included.
        EXPECT_EQ(std::vector<bool>(flags.begin(), flags.end()),
                  (std::vector<bool>{true, false, true}));
        EXPECT_FALSE(std::filesystem::exists(checkpoint)) << "a won level keeps no checkpoint";
        EXPECT_EQ(saves->saveData.Get(c.index), nullptr);
        // One frame after the win line the follow-up has already begun, unlike the lose panel,
        // which waits another second.
        Frames(1);
        if (c.last) {
            EXPECT_TRUE(panels->calls.empty());
            ASSERT_TRUE(RunUntil([] { return !ApplicationManager::IsChangingScene(); }));
            EXPECT_EQ(Loaded(), (Strings{"MainMenu"}));
        } else {
            EXPECT_EQ(panels->calls, (Strings{"ShowWin"}));
            EXPECT_FALSE(ApplicationManager::IsChangingScene());
        }
    }
}

// A death just before the win, or a win just before the lose panel: the
// level ends once, in the ending asked for first.
TEST_F(LevelDriver, ALevelEndsOnlyOnce) {
    struct Case {
        const char* name;
        bool winFirst;
        const char* ending;
        const char* never;
    };
    // The data folder outlives a case: the lost level goes first, so the
    // progress it must not record is still empty.
    const std::vector<Case> cases = {{"death, then win", false, "You Lost!", "You Win!"},
                                     {"win, then death", true, "You Win!", "You Lost!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Play("Level_01");
        LogCapture log;
        if (c.winFirst) {
            runner->complete.Invoke();
            // The second cause falls inside the delay of the first in both orders: the death comes
            // at frame 30 of the win's 60, and below the win comes at frame 15 of the death's 30.
            Frames(30);
            driver->OnUserDead();
        } else {
            driver->OnUserDead();
            Frames(15);
            runner->complete.Invoke();
        }
        EXPECT_TRUE(driver->LevelEnding());
        // These 150 frames are 5 seconds, longer than either delay with its panel, so a second
        // ending would have shown itself by now.
        Frames(150);
        EXPECT_TRUE(log.Contains(LogLevel::Info, c.ending));
        EXPECT_FALSE(log.Contains(LogLevel::Info, c.never));
        EXPECT_EQ(GameProgress::GetLevel(1).Success, c.winFirst);
        // A single panel call in total shows that the later cause did not open a panel of its own.
        EXPECT_EQ(panels->calls.size(), 1u);
    }
}

TEST_F(LevelDriver, ThePreparationWaitsForThePlayerAndAnnouncesTheStart) {
    Start("Level_01");
    // The capture begins after the start has returned, so the preparation must still be going on
    // at that point for its closing line to be caught.
    LogCapture log;
    ASSERT_TRUE(RunUntil(
        [&] {
            return log.Contains(LogLevel::Debug, "Level driver: Level_01 prepared and announced");
        },
        30));
    bool started = false;
    for (const auto& event : engine::Analytics::RecordedEvents()) {
        started = started || event.name == "LevelStarted";
    }
    EXPECT_TRUE(started);
    EXPECT_EQ(engine::Time::TargetFrameRate(), ApplicationManager::FPSLimit);
    engine::GameObject* level = world->Find("Level");
    ASSERT_NE(level, nullptr);
    // The hidden geometry is looked up as a child of the Level object, by a name made of the
    // scene's name, this exact spelling and the suffix of an instantiated copy. A change to any of
    // the three makes the search return null.
    EXPECT_NE(level->GetTransform().Find("Level_01_HidenGeometry(Clone)"), nullptr)
        << "the hidden geometry is made under the level driver";
}

}  // namespace
}  // namespace flow_test
