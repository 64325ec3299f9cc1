// The gamepad's "Holomode" holds the see-through view, and with the view on
// the local player does not fire.

#include <gtest/gtest.h>

#include "game/characters/controls/DesktopJoystickController.h"
#include "game/characters/hologram/HologramManager.h"
#include "tests/game/characters/controls/ControlsFixture.h"

namespace controls_test {
namespace {

using engine::GamepadButton;

class HologramControls : public ControlsFixture {};

TEST_F(HologramControls, HolomodeHeldKeepsTheViewOnAndFiringOff) {
    CharacterController& player = MakePlayer();
    // The first slot's weapon keeps a list of its shots, which is how the test tells whether the
    // player fired.
    auto& weapon =
        *player.GetGameObject().GetComponent<character_test::FakeArsenal>()->slots[0].weapon;
    StartManager({"Controls/DesktopJoystickController"});
    HologramManager& hologram = Make("HologramManager").AddComponent<HologramManager>();
    PlugPad("Pad");
    PadButton(world, GamepadButton::LeftShoulder, true);
    Frames(1);
    ASSERT_TRUE(hologram.HologramEnabled());
    // Aim and trigger are held for a full second with battle mode confirmed, so the empty shot
    // list can be put down to the view and not to a player who was not ready to fire.
    PadAxis(world, engine::GamepadAxis::RightX, 1.0f);
    PadButton(world, GamepadButton::RightShoulder, true);
    Seconds(1);
    ASSERT_TRUE(player.BattleModeOn);
    EXPECT_TRUE(weapon.shots.empty()) << "no shot while the view is on";
    // Only the view's button is let go. The stick and the trigger stay held, so the shots that
    // follow need no new press.
    PadButton(world, GamepadButton::LeftShoulder, false);
    Frames(1);
    EXPECT_FALSE(hologram.HologramEnabled());
    Seconds(0.5f);
    EXPECT_FALSE(weapon.shots.empty()) << "the view off: the held trigger fires";
}

}  // namespace
}  // namespace controls_test
