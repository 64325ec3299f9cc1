// The touch stick widget: acceptance inside and outside the inner area, the
// tap, other fingers, the rim, the dynamic field, hard presses and pauses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/controls/Joystick.h"
#include "tests/game/characters/controls/TouchFixture.h"
#include "tests/support/ScopedSetting.h"

namespace controls_test {
namespace {

using engine::Vector2;
using Ostrel::UI::Joystick;

constexpr const char* kStick = "Controls/JoystickMovement";

class JoystickTest : public TouchFixture {
protected:
    // A fixed field unless a test turns the dynamic setting on.
    JoystickTest() { SetBool(GameSettings::Settings().DynamicJoysticks, false); }

    Joystick& stick = StartStick(kStick);
    StickLog log{stick};
    Vector2 centre = Centre(stick);

    // A point `fraction` of the radius right of the centre.
    [[nodiscard]] Vector2 Out(float fraction) const {
        return centre + Vector2{fraction * stick.Radius, 0.0f};
    }
    [[nodiscard]] Vector2 Knob() const {
        const engine::Vector3 p = stick.Knob->GetTransform().LocalPosition();
        return {p.x, p.y};
    }
};

TEST_F(JoystickTest, TheFieldIsLaidOutFromItsRectangle) {
    EXPECT_FLOAT_EQ(stick.Radius, 110.0f);
    EXPECT_EQ(centre, (Vector2{170, 170}));
}

// One touch: down at `fraction` of the radius, held `frames` frames (a drag
// of 30 pixels outward at frame `dragAt` when it is not negative), then up.
struct AcceptCase {
    const char* name;
    float fraction;
    int frames;
    int dragAt;
    int pressedAt;  // frame of OnPressed after the down frame; -1: never
    std::vector<std::string> events;
};

TEST_F(JoystickTest, AcceptanceFollowsTheStateTable) {
    // Frames are 1/32 s: the 0.25 s delay ends 8 frames after the down frame.
    const std::vector<AcceptCase> cases = {
        {"inner area: at once", 0.59f, 3, -1, 0, {"Pressed", "Released"}},
        {"outer area, lifted at 0.1 s: a tap", 0.61f, 3, -1, -1, {"Tapped"}},
        {"outer area, held 0.3 s", 0.61f, 10, -1, 8, {"Pressed", "Released"}},
        {"outer area, dragged at 0.06 s", 0.61f, 5, 2, 2, {"Pressed", "Dragged", "Released"}},
    };
    for (const AcceptCase& c : cases) {
        SCOPED_TRACE(c.name);
        StickLog events(stick);
        Down(0, Out(c.fraction));
        Step();
        int pressedAt = events.Count("Pressed") > 0 ? 0 : -1;
        Vector2 at = Out(c.fraction);
        for (int frame = 1; frame <= c.frames; ++frame) {
            if (frame == c.dragAt || (c.dragAt >= 0 && frame == c.dragAt + 1)) {
                at = at + Vector2{15, 0};
                Move(0, at);
            }
            Step();
            if (pressedAt < 0 && events.Count("Pressed") > 0) {
                pressedAt = frame;
            }
        }
        Up(0, at);
        Step();
        EXPECT_EQ(pressedAt, c.pressedAt);
        EXPECT_EQ(events.Lines(), c.events);
        EXPECT_FALSE(stick.Pressed());
        EXPECT_FALSE(stick.AcceptingTouch);
    }
}

TEST_F(JoystickTest, ASecondFingerNeitherMovesNorReleasesTheHeldStick) {
    Down(0, centre);
    Step();
    ASSERT_TRUE(stick.Pressed());
    Down(1, centre + Vector2{0, 30});
    Step();
    for (const float y : {50.0f, 80.0f, 100.0f}) {
        Move(1, centre + Vector2{0, y});
        Step();
    }
    EXPECT_EQ(stick.Value(), Vector2::Zero()) << "the second finger moved the knob";
    Up(1, centre + Vector2{0, 100});
    Step();
    EXPECT_TRUE(stick.Pressed()) << "the second finger released the stick";
    EXPECT_EQ(stick.TouchID, 0);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Pressed"}));
    // The first finger still steers.
    Move(0, centre + Vector2{55, 0});
    Step();
    EXPECT_NEAR(stick.Value().x, 0.5f, 1e-4f);
    Up(0, centre + Vector2{55, 0});
    Step();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Pressed", "Dragged", "Released"}));
}

TEST_F(JoystickTest, AFingerRefusedAtItsPressRaisesNothingWhenItLiftsAfterTheFirst) {
    Down(0, centre);
    Step();
    Down(1, centre + Vector2{0, 30});
    Step();
    Up(0, centre);
    Step();
    Up(1, centre + Vector2{0, 30});
    Step();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Pressed", "Released"}))
        << "no tap from the refused finger";
    // The stick takes the next touch as usual.
    Down(1, centre);
    Step();
    EXPECT_TRUE(stick.Pressed());
    EXPECT_EQ(stick.TouchID, 1);
}

TEST_F(JoystickTest, DraggedPastTheRimTheKnobStaysOnTheRim) {
    Down(0, centre);
    Step();
    Move(0, centre + Vector2{2 * stick.Radius, 0});
    Step();
    EXPECT_NEAR(Knob().x, stick.Radius, 1e-3f);
    EXPECT_NEAR(Knob().y, 0.0f, 1e-3f);
    EXPECT_NEAR(stick.Value().Magnitude(), 1.0f, 1e-5f);
    Move(0, centre + Vector2{-3 * stick.Radius, 4 * stick.Radius});
    Step();
    EXPECT_NEAR(stick.Value().x, -0.6f, 1e-4f);
    EXPECT_NEAR(stick.Value().y, 0.8f, 1e-4f);
    Up(0, centre);
    Step();
    EXPECT_EQ(stick.Value(), Vector2::Zero()) << "re-centred on release";
}

TEST_F(JoystickTest, ADynamicFieldJumpsUnderTheFingerAndReturnsOnRelease) {
    SetBool(GameSettings::Settings().DynamicJoysticks, true);
    ASSERT_TRUE(stick.Dynamic);
    stick.FieldAssistance = false;
    const Vector2 touch = centre + Vector2{40, -30};
    Down(0, touch);
    Step();
    ASSERT_TRUE(stick.Pressed());
    EXPECT_NEAR((Centre(stick) - touch).Magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(stick.Value().Magnitude(), 0.0f, 1e-5f);
    Move(0, touch + Vector2{0, 55});
    Step();
    EXPECT_NEAR(stick.Value().y, 0.5f, 1e-4f);
    Up(0, touch + Vector2{0, 55});
    Step();
    EXPECT_NEAR((Centre(stick) - centre).Magnitude(), 0.0f, 1e-3f);
}

TEST_F(JoystickTest, FieldAssistanceMovesTheRingAgainstTheFingerNearTheCentreAndAfterItAtTheRim) {
    SetBool(GameSettings::Settings().DynamicJoysticks, true);
    const auto ring = [&] { return stick.FieldView->GetTransform().LocalPosition().x; };
    Down(0, centre);
    Step();
    // Below 0.65 the ring moves back by half the finger's movement, so the
    // reading grows faster than the finger.
    Move(0, centre + Vector2{44, 0});
    Step();
    EXPECT_NEAR(ring(), -22.0f, 1e-3f);
    EXPECT_NEAR(stick.Value().x, 0.6f, 1e-4f);
    Move(0, centre + Vector2{88, 0});
    Step();
    EXPECT_NEAR(ring(), -44.0f, 1e-3f);
    EXPECT_NEAR(stick.Value().x, 1.2f, 1e-4f) << "beyond 1 once the ring has moved";
    // From 0.65 on, a finger pulling outward draws the ring after it by the
    // distance it gained (112 pixels here); the knob stays on the rim.
    Move(0, centre + Vector2{200, 0});
    Step();
    EXPECT_NEAR(ring(), 68.0f, 1e-3f);
    EXPECT_NEAR(stick.Knob->GetTransform().LocalPosition().x, 110.0f, 1e-3f);
}

struct PressureCase {
    const char* name;
    bool allowed;  // the setting Allow3DTouch
    float pressure;
    float maximum;
    int forced;  // in the three frames of the press
};

TEST_F(JoystickTest, AHardPressIsForcedInEveryFrameOfIt) {
    engine::InputSystem::Of(world).Queue(engine::InputEvent::Pressure(true));
    Step();
    const std::vector<PressureCase> cases = {
        {"hard", true, 0.8f, 1.0f, 3},
        {"soft", true, 0.4f, 1.0f, 0},
        {"hard on a scale of 4", true, 3.0f, 4.0f, 3},
        {"soft on a scale of 4", true, 1.0f, 4.0f, 0},
        // The input layer reads a maximum of zero as 1: no division by zero.
        {"no maximum, hard", true, 0.9f, 0.0f, 3},
        {"no maximum, nothing pressed", true, 0.0f, 0.0f, 0},
        {"pressure touch not allowed", false, 0.8f, 1.0f, 0},
    };
    for (const PressureCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetBool(GameSettings::Settings().Allow3DTouch, c.allowed);
        StickLog events(stick);
        Finger(0, engine::TouchPhase::Began, centre, c.pressure, c.maximum);
        Step(3);
        Up(0, centre);
        Step();
        EXPECT_EQ(events.Count("Forced"), c.forced);
        EXPECT_EQ(events.Count("Released"), 1);
    }
}

TEST_F(JoystickTest, WhilePausedAnOuterTouchIsAcceptedOnlyByADrag) {
    engine::Time::SetTimeScale(0);
    const test_support::ScopedRestore running([] { engine::Time::SetTimeScale(1); });
    Down(0, Out(0.8f));
    Step(64);
    EXPECT_FALSE(stick.Pressed());
    EXPECT_TRUE(stick.AcceptingTouch);
    Move(0, Out(0.8f) + Vector2{20, 0});
    Step();
    EXPECT_TRUE(stick.Pressed());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Pressed"}));
}

TEST_F(JoystickTest, AGamepadHidesTheFieldAndTheStickRefusesTouches) {
    SetAutoConnect(true);
    PlugPad("Pad");
    EXPECT_FALSE(stick.Field->GetGameObject().ActiveSelf());
    Down(0, centre);
    Step();
    EXPECT_FALSE(stick.Pressed());
    Up(0, centre);
    Step();
    PlugPad("");
    EXPECT_TRUE(stick.Field->GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace controls_test
