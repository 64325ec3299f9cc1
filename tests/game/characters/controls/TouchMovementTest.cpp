// The left touch stick as an input source: walking and running thresholds,
// timed and instant interactions, the tap that toggles running, and the
// player moved through the control manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"
#include "game/characters/controls/JoystickMovement.h"
#include "tests/game/characters/controls/TouchFixture.h"

namespace controls_test {
namespace {

using engine::Vector2;
using Ostrel::UI::Joystick;
using Ostrel::UI::JoystickMovement;

// The members are initialised in the order they are declared, and the later ones use the earlier:
// source and centre read stick, and Install() writes to source. The constructor body runs after
// all of them, so the stick already exists when dynamic joysticks are turned off.
class TouchMovement : public TouchFixture {
protected:
    TouchMovement() { SetBool(GameSettings::Settings().DynamicJoysticks, false); }

    Joystick& stick = StartStick("Controls/JoystickMovement");
    JoystickMovement& source = *stick.GetGameObject().GetComponent<JoystickMovement>();
    Vector2 centre = Centre(stick);
    std::shared_ptr<RecordingPlayer> player = Install();

    std::shared_ptr<RecordingPlayer> Install() {
        auto recorder = std::make_shared<RecordingPlayer>();
        // Source and test share one recorder, so a test that sets player->duration changes what
        // the source is told when it next asks.
        source.Player = recorder;
        return recorder;
    }
    // A point to the right of the centre, as a fraction of the radius: At(0.8f) with a radius of
    // 50 lies 40 to the right.
    [[nodiscard]] Vector2 At(float fraction) const {
        return centre + Vector2{fraction * stick.Radius, 0.0f};
    }
};

TEST_F(TouchMovement, TheStickWalksAbove015AndRunsAbove05) {
    struct Case {
        float deflection;
        bool direction;
        bool running;
    };
    // Both thresholds are exclusive: exactly 0.15 gives no direction and exactly 0.5 still walks.
    // The 1.3 case expects a value longer than 1 to come back unshortened.
    for (const Case c :
         {Case{0.0f, false, false}, Case{0.15f, false, false}, Case{0.16f, true, false},
          Case{0.5f, true, false}, Case{0.51f, true, true}, Case{1.3f, true, true}}) {
        SCOPED_TRACE(c.deflection);
        // Along a diagonal, so that the length and not a component counts.
        const Vector2 value = Vector2{0.6f, -0.8f} * c.deflection;
        // The vector (0.6, -0.8) has length 1, so the length here equals the deflection. At 0.16
        // the components are 0.096 and -0.128, both under 0.15, so a test of single components
        // would wrongly report no direction.
        stick.SetValue(value);
        EXPECT_EQ(source.GetInputDirection(), c.direction ? value : Vector2::Zero());
        EXPECT_EQ(source.IsRunning(), c.running);
    }
}

// Each case: the selected interaction's duration, then a touch in the inner
// area that is dragged at frame `dragAt` (never when negative) and lifted at
// frame 4; the actions the source raised, with the frame of each.
struct InteractionCase {
    const char* name;
    float duration;
    int dragAt;
    // Each entry is the action, "@" and the loop's frame number, as in "InteractEnd@4".
    std::vector<std::string> actions;
};

TEST_F(TouchMovement, TimedInteractionsLastWhileTheStickIsHeldStillAndInstantOnesOnRelease) {
    // A timed interaction starts with the touch and ends at the drag or the lift, whichever comes
    // first. An instant one starts only at the lift and ends one frame later, hence 4 and 5; a
    // drag before the lift cancels it altogether.
    const std::vector<InteractionCase> cases = {
        {"timed, held and lifted", 2.0f, -1, {"InteractStart@0", "InteractEnd@4"}},
        {"timed, dragged", 2.0f, 2, {"InteractStart@0", "InteractEnd@2"}},
        {"instant, lifted without a drag", 0.0f, -1, {"InteractStart@4", "InteractEnd@5"}},
        {"instant, dragged", 0.0f, 2, {}},
    };
    for (const InteractionCase& c : cases) {
        SCOPED_TRACE(c.name);
        player->duration = c.duration;
        Step();  // the source sees the selection before the touch
        std::vector<std::string> actions;
        int frame = 0;
        // Both handlers capture actions and frame by reference, so each line gets the frame number
        // current when the event is raised. They have to be removed at the end of the pass, before
        // those locals go out of scope.
        const auto start = source.InteractStart.Add(
            [&] { actions.push_back("InteractStart@" + std::to_string(frame)); });
        const auto end = source.InteractEnd.Add(
            [&] { actions.push_back("InteractEnd@" + std::to_string(frame)); });
        Down(0, At(0.1f));
        // The frames after the lift at 4 catch the instant interaction's end at 5 and would show a
        // surplus action at 6.
        for (frame = 0; frame <= 6; ++frame) {
            if (frame == c.dragAt) {
                // The lift at frame 4 is back at the starting point, so the dragged cases also
                // show that returning the finger does not undo the drag.
                Move(0, At(0.1f) + Vector2{0, 12});
            } else if (frame == 4) {
                Up(0, At(0.1f));
            }
            Step();
        }
        EXPECT_EQ(actions, c.actions);
        (void)source.InteractStart.Remove(start);
        (void)source.InteractEnd.Remove(end);
    }
}

TEST_F(TouchMovement, ASelectionTurningInstantEndsTheTimedInteraction) {
    ActionLog log(source);
    player->duration = 1.5f;
    Down(0, centre);
    Step(2);
    ASSERT_EQ(log.Lines(), (std::vector<std::string>{"InteractStart"}));
    // The finger stays down while the duration drops to zero, so the end must come from the
    // changed selection and not from a release.
    player->duration = 0.0f;
    Step();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"InteractStart", "InteractEnd"}));
    Up(0, centre);
    Step(2);
    EXPECT_EQ(log.Count("InteractStart"), 1) << "the release after it is no instant interaction";
}

// Lifts the stick's finger from inside the frame's updates, after the
// sources have polled: as a toolkit that delivers pointers late would.
class LateRelease final : public engine::Behaviour {
public:
    engine::Ref<Joystick> stick;
    bool armed = false;
    // The high order places this Update after the poll of the sources. Run before it, the release
    // would be noticed in the same frame and the late case would not be tested.
    [[nodiscard]] int ExecutionOrder() const override { return 1000; }

protected:
    void Update() override {
        Joystick* target = stick.Get();
        if (!armed || target == nullptr) {
            return;
        }
        // Disarmed before the release is delivered, so that one arming gives one release.
        armed = false;
        engine::PointerEventData data(nullptr);
        // The release carries the id of the touch the stick is holding, so that it counts as that
        // finger being lifted.
        data.pointerId = target->TouchID;
        target->OnPointerUp(data);
    }
};

TEST_F(TouchMovement, AnInstantInteractionReleasedAfterThePollIsStillRaisedOnce) {
    auto& late = Make("LateRelease").AddComponent<LateRelease>();
    late.stick = engine::Ref<Joystick>(stick);
    ActionLog log(source);
    Down(0, centre);
    Step();
    ASSERT_TRUE(stick.Pressed());
    late.armed = true;
    // In this frame the poll still finds the stick pressed, and the release follows it. The start
    // is therefore due one frame later and the end one frame after that.
    Step();
    EXPECT_TRUE(log.Lines().empty()) << "polled before the release";
    Step();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"InteractStart"}));
    Step();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"InteractStart", "InteractEnd"}));
}

TEST_F(TouchMovement, AQuickTapOutsideTheInnerAreaTogglesRunningInsteadOfInteracting) {
    ActionLog log(source);
    ControlManager& manager = *ControlManager::Instance();
    // The order matters: the pass with true leaves running on, so the pass with false has
    // something to turn off and cannot succeed merely because running was never on.
    for (const bool toggleRun : {true, false}) {
        SCOPED_TRACE(toggleRun);
        SetToggleRun(toggleRun);
        Down(0, At(0.8f));
        Step(2);
        Up(0, At(0.8f));
        Step(2);
        EXPECT_EQ(manager.run, toggleRun);
    }
    EXPECT_TRUE(log.Lines().empty());
}

class TouchMovementOfThePlayer : public TouchFixture {};

TEST_F(TouchMovementOfThePlayer, DraggingTheStickMovesThePlayerAndLiftingStopsIt) {
    SetBool(GameSettings::Settings().DynamicJoysticks, false);
    CharacterController& player = MakePlayer();
    Joystick& stick = StartStick("Controls/JoystickMovement");
    const Vector2 centre = Centre(stick);
    // One complete touch: down at the centre, drag upwards, read the speed, lift. The check for
    // zero after the lift also ensures that each call begins with the player at rest.
    const auto speedAt = [&](float fraction) {
        Down(0, centre);
        Step();
        Move(0, centre + Vector2{0, fraction * stick.Radius});
        Step(4);
        // Read while the finger is still down, since lifting it sets the target speed back to
        // zero.
        const float speed = player.GetMovementController()->TargetMoveSpeed();
        Up(0, centre + Vector2{0, fraction * stick.Radius});
        Step(2);
        EXPECT_EQ(player.GetMovementController()->TargetMoveSpeed(), 0.0f);
        return speed;
    };
    // The fractions fall on either side of the stick's thresholds: 0.3 lies between 0.15 and 0.5
    // and walks, 0.9 runs, and 0.1 is too small to move at all.
    const float walking = speedAt(0.3f);
    const float running = speedAt(0.9f);
    EXPECT_GT(walking, 0.0f);
    EXPECT_GT(running, walking);
    EXPECT_EQ(speedAt(0.1f), 0.0f) << "inside the dead zone";
}

}  // namespace
}  // namespace controls_test
