// The tints and fades of the touch sticks: the field follows the press, the
// aim stick's field and knob follow the weapon, in unscaled time.

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/characters/controls/JoystickField.h"
#include "game/characters/controls/JoystickIcon.h"
#include "tests/game/characters/controls/TouchFixture.h"
#include "tests/support/ScopedSetting.h"

namespace controls_test {
namespace {

using Ostrel::UI::Joystick;
using Ostrel::UI::JoystickField;

// Drives a touch stick with one simulated finger, then reads the activity and tint of its
// JoystickField and the alpha of its knob. PressAndLift samples the activity half a second after
// the touch and again half a second after the lift, so the tests judge where a fade ends and not
// its course. The constructor turns the dynamic field off before a test starts its stick.
class JoystickVisuals : public TouchFixture {
protected:
    JoystickVisuals() { SetBool(GameSettings::Settings().DynamicJoysticks, false); }

    static JoystickField& FieldOf(Joystick& stick) {
        return *stick.Field->GetGameObject().GetComponent<JoystickField>();
    }
    // Held for half a second, then lifted for half a second: the activity
    // at the end of each.
    std::pair<float, float> PressAndLift(Joystick& stick) {
        const engine::Vector2 centre = Centre(stick);
        Down(0, centre);
        Seconds(0.5f);
        const float held = FieldOf(stick).Activity();
        Up(0, centre);
        Seconds(0.5f);
        return {held, FieldOf(stick).Activity()};
    }
};

TEST_F(JoystickVisuals, TheFieldLightsUpWhilePressedEvenWhenPaused) {
    Joystick& stick = StartStick("Controls/JoystickMovement");
    JoystickField& field = FieldOf(stick);
    // At a time scale of zero a fade counted in scaled time would stay where it began, and the
    // press could not bring the activity above 0.99.
    engine::Time::SetTimeScale(0);
    const test_support::ScopedRestore running([] { engine::Time::SetTimeScale(1); });
    const auto [held, lifted] = PressAndLift(stick);
    EXPECT_GT(held, 0.99f);
    EXPECT_LT(lifted, 0.01f);
    const engine::Color tint = stick.Field->GetColor();
    EXPECT_NEAR(tint.a, field.InactiveColor.a, 0.01f);
}

TEST_F(JoystickVisuals, TheAimStickLightsUpAndShowsItsKnobOnlyWithAWeapon) {
    for (const bool armed : {true, false}) {
        SCOPED_TRACE(armed);
        CharacterController& player = MakePlayer(armed);
        Joystick& stick = StartStick("Controls/JoystickAim");
        const auto [held, lifted] = PressAndLift(stick);
        // The knob's alpha is read below after the finger has lifted, when the field is dark again
        // in both passes. An alpha of 1 with a weapon therefore shows that the knob depends on the
        // weapon and not on the press.
        EXPECT_NEAR(held, armed ? 1.0f : 0.0f, 0.01f);
        EXPECT_LT(lifted, 0.01f);
        const auto* knob = stick.Knob->GetGameObject().GetComponent<engine::CanvasGroup>();
        ASSERT_NE(knob, nullptr);
        EXPECT_NEAR(knob->GetAlpha(), armed ? 1.0f : 0.0f, 0.01f);
        // The next pass makes its own player and stick, so this pass's player and control manager
        // have to go first.
        world.Destroy(&player.GetGameObject());
        world.Destroy(&ControlManager::Instance()->GetGameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace controls_test
