// The control manager: the sources it builds, the handlers that reach the
// local player, the walk-or-run decision and the toggle-run state.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "game/characters/controls/WSADmovement.h"
#include "tests/game/characters/controls/ControlsFixture.h"

namespace controls_test {
namespace {

// Drives a ControlManager through scripted sources and checks what arrives at the local player.
// StartManager takes the template paths, Scripted finds the resulting sources, and a frame carries
// their answers through the manager. The active controls, the local player, the gamepad state and
// the settings are reached through static calls, so rows within one test share them and their
// order matters. The last test runs without the fixture and reads the demo's own resources
// instead.
const std::string kScripted = "TestControls/Scripted";

class Controls : public ControlsFixture {
protected:
    // The factor the player's movement was last asked to steer at.
    static float Steering(const CharacterController& player) {
        return player.GetMovementController()->TargetMoveSpeed();
    }
    // Reads the manager's static list, so it is useful only after StartManager. Other kinds of
    // source are skipped and the order is kept, so index 0 is the first scripted source listed.
    // The pointers are borrowed.
    std::vector<ScriptedControl*> Scripted() {
        std::vector<ScriptedControl*> found;
        for (const auto& control : ControlManager::ActiveControls()) {
            if (auto* source = dynamic_cast<ScriptedControl*>(control.Get())) {
                found.push_back(source);
            }
        }
        return found;
    }
};

TEST_F(Controls, TheManagerBuildsTheListedSourcesAsItsChildrenInOrder) {
    // The missing template stands last and leaves no empty slot: four paths give three sources.
    ControlManager& manager =
        StartManager({kScripted, "Controls/WSADmovement", kScripted, "Controls/Missing"});
    const auto& active = ControlManager::ActiveControls();
    ASSERT_EQ(active.size(), 3u) << "a missing template makes no source";
    EXPECT_NE(dynamic_cast<ScriptedControl*>(active[0].Get()), nullptr);
    EXPECT_NE(dynamic_cast<WSADmovement*>(active[1].Get()), nullptr);
    EXPECT_NE(dynamic_cast<ScriptedControl*>(active[2].Get()), nullptr);
    for (const auto& control : active) {
        ASSERT_NE(control.Get(), nullptr);
        EXPECT_EQ(control->GetTransform().Parent(), &manager.GetTransform());
    }
    EXPECT_NE(JoystickConnectManager::Instance(), nullptr) << "the manager makes the watcher";
}

TEST_F(Controls, TheOptionsInUseFollowTheDeviceKind) {
    struct Case {
        bool enabled, desktop, mobile;
        bool onDesktop, onMobile;
    };
    // An option counts when it is enabled and its flag for the device kind is set. The first row
    // has both flags but is disabled, so it appears on neither.
    const std::vector<Case> cases = {
        {false, true, true, false, false},  {true, true, true, true, true},
        {true, false, true, false, true},   {true, true, false, true, false},
        {true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " desktop " << c.desktop
                                        << " mobile " << c.mobile);
        Ostrel::DB::ControlModeConfig config;
        // The template is empty but not null, so only the three flags can decide whether the
        // option is returned.
        config.Options.push_back({c.enabled, c.desktop, c.mobile, "option",
                                  std::make_shared<engine::Template>(nlohmann::json::object())});
        EXPECT_EQ(config.ActiveControls(false).size(), c.onDesktop ? 1u : 0u);
        EXPECT_EQ(config.ActiveControls(true).size(), c.onMobile ? 1u : 0u);
    }
}

TEST_F(Controls, WalkingOrRunningByToggleRunGamepadAndTheSources) {
    struct Case {
        bool toggleRun, gamepad, sourceRunning, run;
        bool walks;
    };
    // With toggle-run on and no gamepad, the manager's run flag decides alone; otherwise the
    // sources do. So row four walks although a source answers running, and row six, with the same
    // answer and a gamepad, runs.
    const std::vector<Case> cases = {
        {false, false, false, false, true}, {false, false, true, false, false},
        {false, false, false, true, true},  {true, false, true, false, true},
        {true, false, false, true, false},  {true, true, true, false, false},
        {true, true, false, true, true},    {false, true, true, false, false},
    };
    CharacterController& player = MakePlayer();
    ControlManager& manager = StartManager({kScripted, kScripted});
    // The two roles are split on purpose: this source gives the direction while the other one
    // answers whether to run.
    ScriptedControl& mover = *Scripted()[0];
    ScriptedControl& other = *Scripted()[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "toggle-run " << c.toggleRun << " gamepad " << c.gamepad
                     << " source running " << c.sourceRunning << " run " << c.run);
        SetToggleRun(c.toggleRun);
        PlugPad(c.gamepad ? "Pad" : "");
        ASSERT_EQ(JoystickConnectManager::GamepadActive(), c.gamepad);
        // Set last, because applying a setting or plugging a pad resets run and would wipe the
        // row's value.
        manager.run = c.run;
        // The other source answers running: every source is asked.
        other.running = c.sourceRunning;
        mover.direction = {0, 1};
        Frames(1);
        // Running steers at the full factor of 1, walking at the player's own multiplier.
        EXPECT_FLOAT_EQ(Steering(player), c.walks ? player.WalkMoveMultiplier : 1.0f);
        // The source keeps its direction until told otherwise, so it is released for one frame
        // before the next row changes the settings.
        mover.direction = {0, 0};
        Frames(1);
    }
}

TEST_F(Controls, ToggleRunFlipsOnlyWithToggleRunAndNoGamepad) {
    ControlManager& manager = StartManager({});
    manager.ToggleRun();
    EXPECT_FALSE(manager.run) << "toggle-run is off by default";
    SetToggleRun(true);
    manager.ToggleRun();
    EXPECT_TRUE(manager.run);
    manager.ToggleRun();
    EXPECT_FALSE(manager.run);
    // Plugging the pad in already leaves run false, so the toggle below must not turn it on.
    PlugPad("Pad");
    manager.ToggleRun();
    EXPECT_FALSE(manager.run) << "a gamepad in use";
}

TEST_F(Controls, RunIsResetByAnyApplyAndByEveryConnectionChange) {
    ControlManager& manager = StartManager({});
    SetToggleRun(true);
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // The rows build on each other: the pad plugged in by the second is the one the third removes,
    // and the last plugs one in again.
    const std::vector<Case> cases = {
        {"applying the settings unchanged", [] { GameSettings::Settings().ToggleRun.Apply(); }},
        {"plugging a gamepad in", [this] { PlugPad("Pad"); }},
        {"unplugging it", [this] { PlugPad(""); }},
        {"applying auto-connect off with a pad in",
         [this] {
             PlugPad("Pad");
             SetToggleRun(true);
             GameSettings::Settings().AllowJoystickAutoConnect.SetValue(false);
             GameSettings::Settings().AllowJoystickAutoConnect.Apply();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written directly, since ToggleRun would do nothing in the row that starts with a pad
        // plugged in.
        manager.run = true;
        c.act();
        EXPECT_FALSE(manager.run);
    }
}

TEST_F(Controls, HitKillsSilentlyAndEndsBattleModeUnlessKnockedOutOrHidden) {
    struct Case {
        const char* what;
        bool stunned, hidden;
        bool battleModeAfter;
    };
    // Only the free player lets the hit through, which shows as battle mode going off. In the
    // other rows the flag has to stay on.
    const std::vector<Case> cases = {
        {"free", false, false, false},
        {"knocked out", true, false, true},
        {"hidden in a container", false, true, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Player and manager are made anew for each row, so being knocked out or hidden does not
        // leak into the next.
        CharacterController& player = MakePlayer();
        engine::GameObject& closetObject = Make("Closet" + std::to_string(index++));
        auto& closet = closetObject.AddComponent<character_test::BaseContainer>();
        ControlManager& manager = StartManager({});
        Frames(1);
        if (c.stunned) {
            player.Stun(nullptr, 60);
        }
        if (c.hidden) {
            player.OnPlacedInContainer(closet, true);
        }
        // Switched on after the stun and the hiding, so whatever those do to battle mode, the flag
        // checked below reflects OnHit alone.
        player.BattleModeOn = true;
        manager.OnHit();
        EXPECT_EQ(player.BattleModeOn, c.battleModeAfter);
        // Both are removed and a frame is run before the next row makes its own player and
        // manager.
        world.Destroy(&player.GetGameObject());
        world.Destroy(&manager.GetGameObject());
        Frames(1);
    }
}

TEST_F(Controls, EveryActionIsIgnoredWithoutALocalPlayer) {
    ControlManager& manager = StartManager({kScripted});
    // The premise of the test: with a player left over, the calls below would prove nothing.
    ASSERT_EQ(CharacterController::LocalPlayer(), nullptr);
    ScriptedControl& source = *Scripted()[0];
    source.direction = {1, 0};
    source.interacting = source.weaponToggle = source.fire = source.hit = true;
    source.battleStart = source.pause = true;
    Frames(3);
    // The handler and the static setter are also called directly, so the missing player is met on
    // those routes as well as through the source.
    manager.OnHit();
    ControlManager::SetInstanceCharDirection({0, 1});
    // The source had input and an interaction by now, so disabling sends their ends, again with no
    // player to receive them.
    source.DisableControls();
    EXPECT_FALSE(source.HadInput);

    // The manager goes on working once a player comes.
    source.EnableControls();
    // The source still holds the direction (1, 0) from above, so a single frame is enough to steer
    // the new player at walking pace.
    CharacterController& player = MakePlayer();
    Frames(1);
    EXPECT_FLOAT_EQ(Steering(player), player.WalkMoveMultiplier);
}

TEST_F(Controls, TwoSourcesInOneFrameBothReachThePlayer) {
    CharacterController& player = MakePlayer();
    StartManager({kScripted, kScripted});
    auto& arsenal = *player.GetGameObject().GetComponent<character_test::FakeArsenal>();
    // A second slot gives the toggles something to turn to.
    arsenal.slots.push_back({"Second", 5, std::make_shared<character_test::FakeWeapon>()});
    Scripted()[0]->weaponToggle = true;
    Scripted()[1]->weaponToggle = true;
    Frames(1);
    // Two equal lines are expected: toggles raised in the same frame are neither merged nor
    // dropped.
    EXPECT_EQ(arsenal.calls, (std::vector<std::string>{"Next(false,false)", "Next(false,false)"}))
        << "each source's weapon toggle turns to the next slot";
}

}  // namespace
}  // namespace controls_test

namespace controls_test {
namespace {

TEST(ControlContent, TheDemoGivesTheDesktopSourcesOnADesktopAndTheGamepadAndTouchOnAPhone) {
    const test_support::ScopedResourcesRoot root(std::filesystem::path(STEALTH_CONTENT_DIR) /
                                                 "resources");
    // The caches are emptied after the root is switched, so the configuration is loaded from the
    // demo's content and not from what an earlier test left in memory.
    engine::Resources::ClearCache();
    Ostrel::DB::ControlModeConfig::ResetForTests();
    const auto config = Ostrel::DB::ControlModeConfig::GetResource();
    ASSERT_NE(config, nullptr);
    // Keeps the order in which the configuration returns the controls, so the comparisons below
    // check order as well as content.
    const auto paths = [&](bool mobile) {
        std::vector<std::string> out;
        for (const auto& control : config->ActiveControls(mobile)) {
            out.push_back(control->Path());
        }
        return out;
    };
    // The phone's list is the last five entries of this one; the first four, from keyboard
    // movement to the weapon changer, appear on a desktop only.
    EXPECT_EQ(paths(false),
              (std::vector<std::string>{
                  "Controls/WSADmovement", "Controls/DesktopMouseController",
                  "Controls/InteractionStarter", "Controls/DesktopWeaponChanger",
                  "Controls/DesktopJoystickController", "Controls/JoystickMovement",
                  "Controls/JoystickAim", "Controls/TouchButtons", "Controls/ScreenInteraction"}));
    EXPECT_EQ(paths(true),
              (std::vector<std::string>{"Controls/DesktopJoystickController",
                                        "Controls/JoystickMovement", "Controls/JoystickAim",
                                        "Controls/TouchButtons", "Controls/ScreenInteraction"}));
    // Drops the demo's configuration again, so tests that run later in the same process do not
    // pick it up.
    Ostrel::DB::ControlModeConfig::ResetForTests();
    engine::Resources::ClearCache();
}

}  // namespace
}  // namespace controls_test
