// The gamepad watcher (setting x plug and unplug x apply, polling in real
// time), the gamepad's named actions and the input hints.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "game/characters/controls/InputHint.h"
#include "game/characters/controls/JoystickInput.h"
#include "tests/game/characters/controls/ControlsFixture.h"

namespace controls_test {
namespace {

// Every connection change announced, in order.
class ConnectionLog final : public engine::Behaviour {
public:
    std::vector<bool> changes;
    void Listen() {
        JoystickConnectManager::OnJoystickConnectionChanged.Add(this, &ConnectionLog::On);
    }
    void On(bool connected) { changes.push_back(connected); }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

class GamepadWatch : public ControlsFixture {
protected:
    // The log listens before a test calls Init, because the first poll runs inside that call and
    // its announcement would otherwise be missed.
    GamepadWatch() {
        log = &Make("Log").AddComponent<ConnectionLog>();
        log->Listen();
    }
    static void ApplyAutoConnect(bool on) { SetAutoConnect(on); }
    ConnectionLog* log = nullptr;
};

using Changes = std::vector<bool>;

TEST_F(GamepadWatch, APadPresentAtLaunchIsAnnouncedByTheFirstPoll) {
    Pad(world, "Pad");
    // The queued event takes effect in a frame; without this one the first poll would find no pad.
    Frames(1);
    JoystickConnectManager& watcher = JoystickConnectManager::Init();
    EXPECT_EQ(log->changes, Changes{true}) << "the first poll runs at once";
    EXPECT_TRUE(watcher.JoystickConnected());
    EXPECT_EQ(&JoystickConnectManager::Init(), &watcher) << "one watcher per run";
}

// Walks one watcher through a chain of steps, each starting from the state the last one left, so
// their order matters. A pad counts as connected only when it is plugged in and the setting is on.
TEST_F(GamepadWatch, ConnectionBySettingPlugAndApply) {
    struct Step {
        const char* what;
        std::function<void()> act;
        Changes announced;  // since the previous step
        bool connected;     // JoystickConnected afterwards
    };
    // Applying the setting on with a pad present announces it each time, even if nothing changed.
    // Changes that leave the pad unused, such as plugging it in with the setting off, are silent.
    // An empty name counts as no pad.
    const std::vector<Step> steps = {
        {"applying with no pad", [] { ApplyAutoConnect(true); }, {}, false},
        {"setting off, plugging in",
         [this] {
             ApplyAutoConnect(false);
             PlugPad("Pad");
         },
         {},
         false},
        {"applying the setting on", [] { ApplyAutoConnect(true); }, {true}, true},
        {"applying it on again", [] { ApplyAutoConnect(true); }, {true}, true},
        {"applying it off", [] { ApplyAutoConnect(false); }, {false}, false},
        {"unplugging with the setting off", [this] { PlugPad(""); }, {}, false},
        {"applying on with no pad", [] { ApplyAutoConnect(true); }, {}, false},
        {"plugging in with the setting on", [this] { PlugPad("Pad"); }, {true}, true},
        {"a pad reporting an empty name", [this] { PlugPad(""); }, {false}, false},
    };
    JoystickConnectManager& watcher = JoystickConnectManager::Init();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Also discards what Init or the previous step announced, so that the comparison covers
        // this step alone.
        log->changes.clear();
        step.act();
        EXPECT_EQ(log->changes, step.announced);
        EXPECT_EQ(watcher.JoystickConnected(), step.connected);
    }
}

TEST_F(GamepadWatch, UnpluggingIsNoticedWithinASecondOfRealTimeAtTimeScaleZero) {
    PlugPad("Pad");
    JoystickConnectManager& watcher = JoystickConnectManager::Init();
    ASSERT_TRUE(watcher.JoystickConnected());
    engine::Time::SetTimeScale(0);
    // Restores the time scale even if an assertion ends the test early; the scale is shared, and
    // later tests would otherwise run with time standing still.
    const test_support::ScopedRestore running([] { engine::Time::SetTimeScale(1); });
    log->changes.clear();
    Pad(world, "");
    // One frame past the poll period is the least that guarantees a poll. A watcher counting
    // scaled time would never get there at scale zero.
    Seconds(JoystickConnectManager::kPollSeconds + character_test::kFrame);
    EXPECT_EQ(log->changes, Changes{false});
    EXPECT_FALSE(watcher.connected);
}

TEST_F(GamepadWatch, TheMoveAxesHaveADeadZoneAndTheAimAxesNone) {
    struct Case {
        float value;
        float move;  // the move axis reads
    };
    // The bound itself is outside the dead zone: 0.19 reads zero but 0.2 reads 0.2, on both sides.
    // What passes is not rescaled to start from zero.
    const std::vector<Case> cases = {
        {0.19f, 0.0f}, {-0.19f, 0.0f}, {-0.2f, -0.2f}, {0.2f, 0.2f}, {0.05f, 0.0f}, {0.9f, 0.9f},
    };
    Pad(world, "Pad");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // All four axes get the same value, so one case shows the move axes filtered and the aim
        // axes raw.
        PadAxis(world, engine::GamepadAxis::LeftX, c.value);
        PadAxis(world, engine::GamepadAxis::LeftY, c.value);
        PadAxis(world, engine::GamepadAxis::RightX, c.value);
        PadAxis(world, engine::GamepadAxis::RightY, c.value);
        Frames(1);
        EXPECT_FLOAT_EQ(JoystickInput::Horizontal(), c.move);
        EXPECT_FLOAT_EQ(JoystickInput::Vertical(), c.move);
        EXPECT_FLOAT_EQ(JoystickInput::JoystickX(), c.value);
        EXPECT_FLOAT_EQ(JoystickInput::JoystickY(), c.value);
    }
}

TEST_F(GamepadWatch, ButtonsReadHeldPressedAndReleased) {
    Pad(world, "Pad");
    PadButton(world, engine::GamepadButton::South, true);
    Frames(1);
    EXPECT_TRUE(JoystickInput::Interact());
    EXPECT_TRUE(JoystickInput::InteractOn());
    EXPECT_FALSE(JoystickInput::InteractOff());
    // A frame without a new event tells the held state from the press: Interact stays true while
    // InteractOn falls back.
    Frames(1);
    EXPECT_TRUE(JoystickInput::Interact());
    EXPECT_FALSE(JoystickInput::InteractOn()) << "pressed only in its frame";
    PadButton(world, engine::GamepadButton::South, false);
    Frames(1);
    EXPECT_FALSE(JoystickInput::Interact());
    EXPECT_TRUE(JoystickInput::InteractOff());
}

TEST_F(GamepadWatch, TheHintShowsTheChildOfTheDeviceInUse) {
    struct Case {
        const char* what;
        bool mobile, pressure, allow3DTouch, pad;
        int shown;
    };
    // A gamepad wins over everything else, on a phone too. Pressure touch needs both a device that
    // reports it and the setting; lacking either, a phone falls back to plain touch.
    const std::vector<Case> cases = {
        {"desktop without a gamepad", false, false, true, false, InputHint::kDesktop},
        {"desktop with a gamepad", false, false, true, true, InputHint::kGamepad},
        {"phone with pressure touch allowed", true, true, true, false, InputHint::kPressureTouch},
        {"phone with pressure touch not allowed", true, true, false, false, InputHint::kTouch},
        {"phone without pressure", true, false, true, false, InputHint::kTouch},
        {"phone with a gamepad", true, true, true, true, InputHint::kGamepad},
    };
    // Undoes the platform switch however the test ends; the fixture resets the settings but not
    // this.
    const test_support::ScopedRestore desktop(
        [] { engine::Application::SetMobilePlatform(false); });
    (void)JoystickConnectManager::Init();
    engine::GameObject& hintObject = Make("Hint");
    // Inactive while it is built, so the hint is first enabled inside the loop, when the device of
    // the case is already in place.
    hintObject.SetActive(false);
    // The children's order is what InputHint's constants index, so there has to be one for each of
    // them.
    for (int i = 0; i < 4; ++i) {
        Make("Glyph" + std::to_string(i), &hintObject);
    }
    hintObject.AddComponent<InputHint>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Application::SetMobilePlatform(c.mobile);
        GameSettings::Settings().Allow3DTouch.SetValue(c.allow3DTouch);
        engine::InputSystem::Of(world).Queue(engine::InputEvent::Pressure(c.pressure));
        // Waits for the watcher's poll, so that the connection is up to date before the hint is
        // enabled and chooses.
        PlugPad(c.pad ? "Pad" : "");
        hintObject.SetActive(true);
        EXPECT_EQ(InputHint::GetImageIndex(), c.shown);
        // All children are checked, as the one left over from the previous case must be hidden
        // again.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(hintObject.GetTransform().GetChild(i).GetGameObject().ActiveSelf(),
                      i == c.shown)
                << "child " << i;
        }
        // Disabled again so that the next case enables it afresh and makes it choose anew.
        hintObject.SetActive(false);
    }
}

// The counterpart of the test above: the hint's object stays active throughout, so only the
// watcher's announcements can make it switch.
TEST_F(GamepadWatch, TheHintFollowsConnectionChangesWhileEnabled) {
    (void)JoystickConnectManager::Init();
    engine::GameObject& hintObject = Make("Hint");
    for (int i = 0; i < 4; ++i) {
        Make("Glyph" + std::to_string(i), &hintObject);
    }
    hintObject.AddComponent<InputHint>();
    const auto shown = [&](int i) {
        return hintObject.GetTransform().GetChild(i).GetGameObject().ActiveSelf();
    };
    // True without running a frame: the object is active, so the hint chooses as soon as it is
    // added.
    EXPECT_TRUE(shown(InputHint::kDesktop));
    PlugPad("Pad");
    EXPECT_TRUE(shown(InputHint::kGamepad));
    EXPECT_FALSE(shown(InputHint::kDesktop));
    PlugPad("");
    EXPECT_TRUE(shown(InputHint::kDesktop));
}

}  // namespace
}  // namespace controls_test
