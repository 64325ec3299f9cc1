// The level's switch of the touch controls: hidden on a desktop until the
// host asks for them or a finger touches the screen, and the input hint
// follows them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/characters/controls/InputHint.h"
#include "game/characters/controls/JoystickAim.h"
#include "game/characters/controls/TouchControlsSwitch.h"
#include "game/characters/controls/WSADmovement.h"
#include "tests/game/characters/character/ActionTestSupport.h"
#include "tests/game/characters/controls/TouchFixture.h"
#include "tests/support/ScopedSetting.h"

namespace controls_test {
namespace {

const std::vector<std::string> kLayout = {"Controls/WSADmovement", "Controls/JoystickMovement",
                                          "Controls/JoystickAim", "Controls/TouchButtons",
                                          "Controls/ScreenInteraction"};

class TouchSwitch : public TouchFixture {
protected:
    // The names of the sources' objects that are active, in order.
    static std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (const auto& control : ControlManager::ActiveControls()) {
            if (control->GetGameObject().ActiveSelf()) {
                names.push_back(control->GetGameObject().Name());
            }
        }
        return names;
    }
    // A hint with its four alternatives; the index of the one shown, or -1.
    InputHint& MakeHint() {
        engine::GameObject& hint = Make("Hint");
        for (const char* name : {"Touch", "PressureTouch", "Gamepad", "Desktop"}) {
            Make(name, &hint);
        }
        return hint.AddComponent<InputHint>();
    }
    static int HintShown(const InputHint& hint) {
        const engine::Transform& self = hint.GetTransform();
        for (std::size_t i = 0; i < self.ChildCount(); ++i) {
            if (self.GetChild(i).GetGameObject().ActiveSelf()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

TEST_F(TouchSwitch, TheTouchControlsAppearAtTheFirstTouchAndTheHintFollows) {
    StartManager(kLayout);
    InputHint& hint = MakeHint();
    Make("TouchControls").AddComponent<TouchControlsSwitch>();
    Step();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"WSADmovement(Clone)"}));
    EXPECT_FALSE(TouchControlsSwitch::Shown());
    EXPECT_EQ(HintShown(hint), InputHint::kDesktop);
    Down(0, {640, 500});
    Step();
    Up(0, {640, 500});
    Step();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"WSADmovement(Clone)", "JoystickMovement(Clone)",
                                                 "JoystickAim(Clone)", "TouchButtons(Clone)",
                                                 "ScreenInteraction(Clone)"}));
    EXPECT_TRUE(TouchControlsSwitch::Shown());
    EXPECT_EQ(HintShown(hint), InputHint::kTouch);
    Step(30);
    EXPECT_TRUE(TouchControlsSwitch::Shown()) << "they stay once a finger has touched";
}

TEST_F(TouchSwitch, TheHostCanAskForThemFromTheStart) {
    TouchControlsSwitch::SetRequested(true);
    const test_support::ScopedRestore off([] { TouchControlsSwitch::SetRequested(false); });
    StartManager(kLayout);
    engine::GameObject& object = Make("TouchControls");
    object.AddComponent<TouchControlsSwitch>();
    Step();
    EXPECT_EQ(Shown().size(), kLayout.size());
    world.Destroy(&object);
    Step();
    EXPECT_FALSE(TouchControlsSwitch::Shown()) << "no switch, no touch controls shown";
}

// Without the preference they wait for a touch (above); with it they show
// from the start.
TEST_F(TouchSwitch, ThePlayersPreferenceShowsThemFromTheStartOfALevel) {
    const test_support::ScopedRestore forget(
        [] { engine::PlayerPrefs::DeleteKey(TouchControlsSwitch::kPreference); });
    engine::PlayerPrefs::SetInt(TouchControlsSwitch::kPreference, 1);
    StartManager(kLayout);
    Make("TouchControls").AddComponent<TouchControlsSwitch>();
    Step();
    EXPECT_EQ(Shown().size(), kLayout.size());
    EXPECT_TRUE(TouchControlsSwitch::Shown());
}

// On a phone or tablet no first touch is needed: they show from the start.
TEST_F(TouchSwitch, OnAMobilePlatformTheyShowFromTheStart) {
    StartManager(kLayout);
    const bool before = engine::Application::IsMobilePlatform();
    const test_support::ScopedRestore desktop(
        [before] { engine::Application::SetMobilePlatform(before); });
    engine::Application::SetMobilePlatform(true);
    Make("TouchControls").AddComponent<TouchControlsSwitch>();
    Step();
    EXPECT_EQ(Shown().size(), kLayout.size());
    EXPECT_TRUE(TouchControlsSwitch::Shown());
}

// A desktop that shows the touch controls still aims with the mouse: the
// resting aim stick leaves the mouse's battle mode alone, and the stick
// itself still aims when a finger drags it.
TEST_F(TouchSwitch, WhileTheyAreShownTheMouseAimsAndFiresAndTheStickStillAims) {
    SetBool(GameSettings::Settings().DynamicJoysticks, false);  // the stick's field stays put
    CharacterController& player = MakePlayer();
    auto& weapon =
        *player.GetGameObject().GetComponent<character_test::FakeArsenal>()->slots[0].weapon;
    TouchControlsSwitch::SetRequested(true);
    const test_support::ScopedRestore off([] { TouchControlsSwitch::SetRequested(false); });
    StartManager({"Controls/DesktopMouseController", "Controls/InteractionStarter",
                  "Controls/JoystickMovement", "Controls/JoystickAim", "Controls/TouchButtons",
                  "Controls/ScreenInteraction"});
    Make("TouchControls").AddComponent<TouchControlsSwitch>();
    Step();
    ASSERT_TRUE(TouchControlsSwitch::Shown());

    Mouse(world, 1, true);
    Seconds(player.BattleModeEnableTime + 0.5f);
    EXPECT_TRUE(player.BattleModeOn) << "the right button aims";
    Seconds(1.0f);
    EXPECT_TRUE(player.BattleModeOn) << "and keeps aiming while it is held";
    Mouse(world, 0, true);
    Step();
    Mouse(world, 0, false);
    Step();
    EXPECT_FALSE(weapon.shots.empty()) << "the left button fires while aiming";
    Mouse(world, 1, false);
    Step();
    EXPECT_FALSE(player.BattleModeOn) << "releasing the right button ends battle mode";

    auto* aim = Source<Ostrel::UI::JoystickAim>();
    ASSERT_NE(aim, nullptr);
    const Ostrel::UI::Joystick& stick = *aim->GetGameObject().GetComponent<Ostrel::UI::Joystick>();
    const engine::Vector2 centre = Centre(stick);
    Down(1, centre);
    Step();
    Move(1, centre + engine::Vector2{0.6f * stick.Radius, 0.0f});
    Seconds(player.BattleModeEnableTime + 0.5f);
    EXPECT_TRUE(player.BattleModeOn) << "the aim stick aims";
    Move(1, centre + engine::Vector2{0.1f * stick.Radius, 0.0f});
    Step();
    EXPECT_FALSE(player.BattleModeOn) << "back within a quarter: battle mode ends";
    Up(1, centre);
    Step();
}

}  // namespace
}  // namespace controls_test
