// The right touch stick as an input source: the effective shooting mode,
// firing and silent kills on release, drag-only firing, hard presses, the
// weapon wheel and the tap.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/ui/PointerEventData.h"
#include "game/characters/controls/JoystickAim.h"
#include "game/characters/controls/WeaponWheelLink.h"
#include "tests/game/characters/controls/TouchFixture.h"

namespace controls_test {
namespace {

using engine::Vector2;
using Ostrel::UI::Joystick;
using Ostrel::UI::JoystickAim;
using Mode = JoystickAim::Mode;
using Setting = ::Settings::ShootingModeType;

// Checks how the right stick's position, pressure and release become calls on a player. The first
// test covers the pure choice of mode; the others use the TouchAim fixture, which starts the stick
// and puts a RecordingPlayer into its JoystickAim. Touches go in through the simulated input, a
// Step lets the stick and the source handle them, and the recorder then holds the calls to
// compare. Since the recorder accumulates, the tests clear it once the setup frames are over, so
// that only the frames under test count.
TEST(TouchAimModes, TheEffectiveModeFollowsTheWeaponName) {
    struct Case {
        std::optional<std::string> weapon;
        Mode mode;
        Mode effective;
    };
    // The Uzi is drag-only whatever the setting, while the bombs become drag-only just under
    // Mixed: StunBomb with DragRelease keeps DragRelease. The match is case-sensitive, so "bomb"
    // counts as an ordinary weapon, and having no weapon gives the same result as the pistol.
    const std::vector<Case> cases = {
        {"Uzi", Mode::DragRelease, Mode::DragOnly},
        {"Uzi", Mode::DragOnly, Mode::DragOnly},
        {"Uzi", Mode::Mixed, Mode::DragOnly},
        {"Pistol", Mode::DragRelease, Mode::DragRelease},
        {"Pistol", Mode::DragOnly, Mode::DragOnly},
        {"Pistol", Mode::Mixed, Mode::DragRelease},
        {"Bomb", Mode::Mixed, Mode::DragOnly},
        {"SmokeBomb", Mode::Mixed, Mode::DragOnly},
        {"StunBomb", Mode::Mixed, Mode::DragOnly},
        {"StunBomb", Mode::DragRelease, Mode::DragRelease},
        {"bomb", Mode::Mixed, Mode::DragRelease},
        {std::nullopt, Mode::Mixed, Mode::DragRelease},
        {std::nullopt, Mode::DragOnly, Mode::DragOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon.value_or("(none)"));
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(JoystickAim::EffectiveMode(c.mode, c.weapon), c.effective);
    }
    EXPECT_EQ(JoystickAim::ModeOf(Setting::Mixed), Mode::Mixed);
    EXPECT_EQ(JoystickAim::ModeOf(Setting::DragOnly), Mode::DragOnly);
    EXPECT_EQ(JoystickAim::ModeOf(Setting::DragRelease), Mode::DragRelease);
    // 7 is not one of the named settings; a value outside them falls back to DragRelease.
    EXPECT_EQ(JoystickAim::ModeOf(static_cast<Setting>(7)), Mode::DragRelease);
}

class TouchAim : public TouchFixture {
protected:
    TouchAim() { SetBool(GameSettings::Settings().DynamicJoysticks, false); }

    // Members are initialised in the order they are declared, and each of these needs an earlier
    // one: source is looked up on the stick's object, and Install writes to source. Moving player
    // above source would use an unbound reference.
    Joystick& stick = StartStick("Controls/JoystickAim");
    JoystickAim& source = *stick.GetGameObject().GetComponent<JoystickAim>();
    Vector2 centre = Centre(stick);
    std::shared_ptr<RecordingPlayer> player = Install();

    std::shared_ptr<RecordingPlayer> Install() {
        auto recorder = std::make_shared<RecordingPlayer>();
        recorder->weapon = "Pistol";
        source.Player = recorder;
        return recorder;
    }
    [[nodiscard]] Vector2 At(float fraction) const {
        return centre + Vector2{0.0f, fraction * stick.Radius};
    }
    static void SetMode(Setting mode) {
        GameSettings::Settings().ShootingMode.SetValue(mode);
        GameSettings::Settings().ShootingMode.Apply();
    }
    // Pressure touch needs both the device event and the player's setting. The event is only
    // queued, so the Step delivers it before the test touches the stick.
    void PressureTouch(bool on) {
        engine::InputSystem::Of(world).Queue(engine::InputEvent::Pressure(on));
        SetBool(GameSettings::Settings().Allow3DTouch, on);
        Step();
    }
    // Down at the centre, dragged to `fraction` of the radius, held two
    // frames, lifted; a light touch, never a hard press.
    void Flick(float fraction) {
        Finger(0, engine::TouchPhase::Began, centre, 0.1f, 1.0f);
        Step();
        Finger(0, engine::TouchPhase::Moved, At(fraction), 0.1f, 1.0f);
        // The first of the three frames handles the move; the other two let the source poll the
        // stick at its new position before the lift.
        Step(3);
        Up(0, At(fraction));
        Step();
    }
};

TEST_F(TouchAim, TheReleaseFiresOrKillsSilentlyByMode) {
    struct Case {
        const char* name;
        Setting mode;
        const char* weapon;
        bool pressure;
        float drag;
        std::vector<std::string> decisions;
    };
    const std::vector<Case> cases = {
        {"drag-release beyond 0.25 fires", Setting::DragRelease, "Pistol", false, 0.3f, {"Fire"}},
        {"drag-release within 0.25 kills",
         Setting::DragRelease,
         "Pistol",
         false,
         0.2f,
         {"SilentKill"}},
        {"with pressure touch the release does not fire",
         Setting::DragRelease,
         "Pistol",
         true,
         0.3f,
         {}},
        {"drag-only within 0.25 kills", Setting::DragOnly, "Pistol", false, 0.2f, {"SilentKill"}},
        {"drag-only, aimed: nothing on release", Setting::DragOnly, "Pistol", false, 0.3f, {}},
        {"mixed with a bomb is drag-only", Setting::Mixed, "Bomb", false, 0.3f, {}},
        {"mixed with a pistol is drag-release", Setting::Mixed, "Pistol", false, 0.3f, {"Fire"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMode(c.mode);
        // This runs a frame, in which the source may call the player, so the recorder is cleared
        // after it and not before.
        PressureTouch(c.pressure);
        player->weapon = c.weapon;
        player->calls.clear();
        Flick(c.drag);
        EXPECT_EQ(player->Decisions(), c.decisions);
        // Whatever was decided, even nothing, the release must finish by leaving battle mode.
        EXPECT_EQ(player->calls.back(), "StopBattleMode");
    }
}

TEST_F(TouchAim, AimingBeyondAQuarterEntersBattleModeAndSetsTheThrowOffset) {
    Down(0, centre);
    Step();
    player->calls.clear();
    Move(0, centre + Vector2{0.5f * stick.Radius, 0.0f});
    Step();
    // Half the radius is beyond 0.25, so a single frame both enters battle mode and aims, in that
    // order.
    EXPECT_EQ(player->calls, (std::vector<std::string>{"StartBattleMode", "UpdateAim"}));
    const engine::Vector3 thrown = ControlManager::Instance()->ThrowVector;
    // The offset is 3 at the rim and grows with the reading: 0.5 gives 1.5. Dragging to twice the
    // radius below still gives 3, because the stick's value stops at 1.
    EXPECT_NEAR(thrown.Magnitude(), 1.5f, 1e-4f);
    EXPECT_GT(thrown.x, 1.4f);
    Move(0, centre + Vector2{2.0f * stick.Radius, 0.0f});
    Step();
    EXPECT_NEAR(ControlManager::Instance()->ThrowVector.Magnitude(), 3.0f, 1e-4f);
    player->calls.clear();
    Move(0, centre + Vector2{0.2f * stick.Radius, 0.0f});
    Step();
    // At 0.2 the source leaves battle mode and sends no further aim in that frame.
    EXPECT_EQ(player->calls, (std::vector<std::string>{"StopBattleMode"}));
}

TEST_F(TouchAim, TheUziFiresEveryFrameBeyond065AndStopsFiringBelowButKeepsAiming) {
    player->weapon = "Uzi";
    Down(0, centre);
    Step();
    Move(0, At(0.7f));
    Step();
    // Cleared after the frame that crossed 0.65, so the count covers three frames of steady
    // holding, one shot each.
    player->calls.clear();
    Step(3);
    EXPECT_EQ(player->Count("Fire"), 3);
    // 0.6 lies between the two thresholds: beyond 0.25, so it aims, but below 0.65, so it does not
    // fire.
    Move(0, At(0.6f));
    Step();
    player->calls.clear();
    Step(3);
    EXPECT_EQ(player->Count("Fire"), 0);
    EXPECT_EQ(player->Count("UpdateAim"), 3) << "still aiming";
    Up(0, At(0.6f));
    Step();
    EXPECT_EQ(player->Count("SilentKill"), 0) << "the touch fired: no silent kill";
}

TEST_F(TouchAim, AFlickReleasedAsItPassesAQuarterWithPressureTouchTriesASilentKill) {
    PressureTouch(true);
    Down(0, centre);
    Step();
    player->calls.clear();
    // The drag and the release reach the stick before the source polls again.
    engine::PointerEventData data(nullptr);
    // The stick ignores fingers other than the one it holds, so the event must carry its current
    // TouchID.
    data.pointerId = stick.TouchID;
    data.position = At(0.4f);
    data.delta = At(0.4f) - centre;
    stick.OnDrag(data);
    // With no Step since the drag, the source last polled the stick at its centre. The release is
    // therefore judged as unaimed although the finger is at 0.4, and pressure touch keeps it from
    // firing.
    stick.OnPointerUp(data);
    EXPECT_EQ(player->Decisions(), (std::vector<std::string>{"SilentKill"}));
}

TEST_F(TouchAim, AHardPressFiresEveryFrameUnlessTheWeaponWheelIsOpen) {
    PressureTouch(true);
    for (const bool wheelOpen : {false, true}) {
        SCOPED_TRACE(wheelOpen);
        // The unary plus turns the lambda into a plain function pointer, which gives both branches
        // of the conditional a common type. With no function set, the wheel counts as closed.
        const Seam<bool()>::Scoped wheel(WeaponWheelLink::IsOpen,
                                         wheelOpen ? +[] { return true; } : nullptr);
        Finger(0, engine::TouchPhase::Began, centre, 0.1f, 1.0f);
        Step();
        Finger(0, engine::TouchPhase::Moved, At(0.4f), 0.1f, 1.0f);
        Step();
        player->calls.clear();
        // 0.41 is still below 0.65, so the shots come from the pressure rising from 0.1 to 0.9 and
        // not from the distance.
        Finger(0, engine::TouchPhase::Moved, At(0.41f), 0.9f, 1.0f);
        Step(3);
        EXPECT_EQ(player->Count("Fire"), wheelOpen ? 0 : 3);
        Up(0, At(0.41f));
        Step();
        // The recorder is not cleared before the lift, so an unchanged total proves that the
        // release added no shot.
        EXPECT_EQ(player->Count("Fire"), wheelOpen ? 0 : 3) << "the release does not fire";
    }
}

TEST_F(TouchAim, ATapTogglesRunningOnlyWithToggleRun) {
    ControlManager& manager = *ControlManager::Instance();
    for (const bool toggleRun : {true, false}) {
        SCOPED_TRACE(toggleRun);
        SetToggleRun(toggleRun);
        // 0.9 is in the outer area, where a touch is not accepted at once; lifted after one frame,
        // it is a tap. At the centre it would be a press instead.
        Down(0, At(0.9f));
        Step();
        Up(0, At(0.9f));
        Step();
        // The pass with the setting on comes first and leaves run true, so the second also shows
        // that running does not carry over once the setting is off.
        EXPECT_EQ(manager.run, toggleRun);
    }
    EXPECT_TRUE(player->Decisions().empty());
}

TEST_F(TouchAim, AGamepadStopsTheSourceAndItsStick) {
    SetAutoConnect(true);
    PlugPad("Pad");
    player->calls.clear();
    // Raised by hand so that a source still polling would have a reason to fire; three frames
    // without a call show that it has stopped.
    source.fireOn = true;
    Step(3);
    EXPECT_TRUE(player->calls.empty());
}

}  // namespace
}  // namespace controls_test
