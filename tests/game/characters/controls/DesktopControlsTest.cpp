// The desktop and gamepad sources: keyboard damping, the gamepad's dead
// zone and aim threshold, mouse buttons, the throw offset and weapon keys.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Device.h"
#include "game/characters/controls/DesktopJoystickController.h"
#include "game/characters/controls/DesktopMouseController.h"
#include "game/characters/controls/DesktopWeaponChanger.h"
#include "game/characters/controls/InteractionStarter.h"
#include "game/characters/controls/WSADmovement.h"
#include "tests/game/characters/controls/ControlsFixture.h"

namespace controls_test {
namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::KeyCode;

// Seconds of frames of 1/fps until the keyboard direction, rising from rest
// towards (0, 1), first reads non-zero; -1 when not within `limit` seconds.
float SecondsToStart(float dampening, float fps, float limit) {
    WSADmovement keys;
    keys.Dampening = dampening;
    const float dt = 1.0f / fps;
    // Time is counted in whole frames, so the result is a multiple of dt. With no damping the
    // first step already gives 1/fps.
    for (int frame = 1; frame * dt <= limit; ++frame) {
        keys.Damp({0, 1}, dt);
        if (keys.GetInputDirection().SqrMagnitude() > 0) {
            return frame * dt;
        }
    }
    return -1;
}

TEST(KeyboardDamping, MovementStartsForEveryDampingAtEveryFrameRate) {
    for (const float dampening : {0.0f, 0.08f, 0.5f, 5.0f, 120.0f}) {
        // 1 - exp(-t / d) reaches sqrt(0.1) at t = 0.38 d.
        const float expected = 0.38f * dampening;
        for (const float fps : {30.0f, 60.0f, 144.0f}) {
            SCOPED_TRACE(testing::Message() << "dampening " << dampening << " fps " << fps);
            // The limit leaves room beyond the expected 0.38 d: for a damping of 120 it is 61 s
            // against 45.6 s, and for zero damping it is still a full second.
            const float started = SecondsToStart(dampening, fps, 0.5f * dampening + 1.0f);
            ASSERT_GT(started, 0.0f) << "keyboard movement never started";
            // A start shows only at the end of a frame, hence one frame of slack; the second term
            // covers the rounding of 0.38. At damping 0.5 and 30 fps, five frames reach 0.28 and
            // six reach 0.33, so it starts at 0.2 s against an expected 0.19 s.
            EXPECT_NEAR(started, expected, 1.0f / fps + 0.01f * dampening);
        }
    }
}

// Damps for the same stretch of time in coarse and in fine steps and expects both to land on the
// exponential curve. A plain per-frame fraction would drift apart between the two rates.
TEST(KeyboardDamping, TheResponseIsTheSameAtEveryFrameRate) {
    struct Case {
        float dampening;
        float seconds;
    };
    for (const Case c : {Case{0.5f, 0.5f}, Case{0.2f, 0.1f}, Case{2.0f, 3.0f}}) {
        SCOPED_TRACE(c.dampening);
        float reached[2] = {};
        int index = 0;
        for (const float fps : {30.0f, 120.0f}) {
            WSADmovement keys;
            keys.Dampening = c.dampening;
            // Rounded, not truncated, because a product such as 0.1 * 30 may land just below 3 and
            // lose a frame. The cases give 15 and 60, 3 and 12, 90 and 360 frames, so both rates
            // cover equal time.
            const int frames = static_cast<int>(std::lround(c.seconds * fps));
            for (int i = 0; i < frames; ++i) {
                keys.Damp({1, 0}, 1.0f / fps);
            }
            // The raw direction is compared, since GetInputDirection reads zero while the length
            // is below the snap length.
            reached[index++] = keys.ActualDirection.x;
        }
        EXPECT_NEAR(reached[0], reached[1], 1e-4f);
        // The three cases should reach about 0.63, 0.39 and 0.78, being 1, 0.5 and 1.5 times the
        // damping time.
        EXPECT_NEAR(reached[0], 1.0f - std::exp(-c.seconds / c.dampening), 1e-4f);
    }
}

TEST(KeyboardDamping, BelowTheSnapLengthTheDirectionReadsZeroAndStopsAtOnce) {
    WSADmovement keys;
    keys.Dampening = 0.5f;
    keys.Damp({1, 0}, 0.1f);  // 1 - exp(-0.2) = 0.18: still below the snap length
    EXPECT_GT(keys.ActualDirection.x, 0.0f) << "on the way up it keeps growing";
    EXPECT_EQ(keys.GetInputDirection(), engine::Vector2::Zero());
    // Three more seconds make 3.1 s in all, over six times the damping time, so the direction is
    // within 1% of full length.
    for (int i = 0; i < 30; ++i) {
        keys.Damp({1, 0}, 0.1f);
    }
    ASSERT_GT(keys.GetInputDirection().x, 0.9f);
    // Released: it falls, and once below the snap length it is exactly zero.
    int frames = 0;
    // The frame cap turns a direction that never reaches zero into a failed expectation and not an
    // endless loop.
    while (keys.ActualDirection.SqrMagnitude() > 0.0f && frames < 100) {
        keys.Damp({0, 0}, 0.1f);
        ++frames;
        // On the way down no length between zero and the snap length may be seen: the direction
        // jumps from at least the snap length to exactly zero.
        if (keys.ActualDirection.SqrMagnitude() > 0.0f) {
            EXPECT_GE(keys.ActualDirection.SqrMagnitude(), WSADmovement::kSnapSquared);
        }
    }
    EXPECT_EQ(keys.ActualDirection, engine::Vector2::Zero());
    EXPECT_LT(frames, 100);
}

// Adds two readings to the fixture: the speed the player is being steered at, and screen positions
// given as fractions, so that the cases don't depend on the screen's size.
class DesktopControls : public ControlsFixture {
protected:
    static float Steering(const CharacterController& player) {
        return player.GetMovementController()->TargetMoveSpeed();
    }
    // Fractions grow to the right and upwards: (0.5, 0.45) is just below the centre of the screen.
    static engine::Vector2 Screen(float x, float y) {
        return {x * static_cast<float>(engine::Device::ScreenWidth()),
                y * static_cast<float>(engine::Device::ScreenHeight())};
    }
};

// Follows one held key through walking, running, a pad taking over and the pad leaving. The source
// must fall silent when it yields, since a final zero direction would also override what the pad
// steers.
TEST_F(DesktopControls, KeysMoveThePlayerAndAGamepadStopsThemWithoutAFinalZero) {
    CharacterController& player = MakePlayer();
    StartManager({"Controls/WSADmovement"});
    auto& keys = *Source<WSADmovement>();
    ActionLog log(keys);
    Press(world, KeyCode::W);
    Seconds(1);
    EXPECT_FALSE(log.Lines().empty());
    // While the damped direction is still below the snap length the source raises nothing, so no
    // zero shows up in the log even at the start.
    EXPECT_EQ(log.Count("Dir(0,0)"), 0);
    EXPECT_GT(keys.GetInputDirection().y, 0.99f);
    EXPECT_FLOAT_EQ(Steering(player), player.WalkMoveMultiplier) << "walking";
    Press(world, KeyCode::LeftShift);
    Frames(1);
    EXPECT_FLOAT_EQ(Steering(player), 1.0f) << "running with Left Shift";

    PlugPad("Pad");
    // PlugPad runs about a second of frames, in which the keyboard still drives until the poll.
    // Clearing afterwards leaves only the frames after the takeover.
    log.Clear();
    Frames(5);
    EXPECT_TRUE(log.Lines().empty()) << "standing still, not even a zero direction";
    // W was never released, so the keyboard has a direction to raise as soon as the pad is gone.
    PlugPad("");
    Frames(1);
    ASSERT_FALSE(log.Lines().empty()) << "handed back";
    EXPECT_NE(log.Lines().back(), "Dir(0,0)");
}

TEST_F(DesktopControls, TheGamepadStickHasADeadZoneAndDrivesOnlyWhileInUse) {
    MakePlayer();
    StartManager({"Controls/DesktopJoystickController"});
    auto& pad = *Source<DesktopJoystickController>();
    ActionLog log(pad);
    Pad(world, "Pad");
    PadAxis(world, GamepadAxis::LeftX, 0.15f);
    PadAxis(world, GamepadAxis::LeftY, 0.9f);
    Frames(1);
    SetAutoConnect(false);
    // Long enough for the watcher to poll with the setting off and the pad plugged in, while the
    // stick is already deflected.
    Seconds(1.1f);
    EXPECT_TRUE(log.Lines().empty()) << "a pad not in use drives nothing";
    // Applying the setting puts a plugged pad to use at once, so one frame is enough and no poll
    // has to be awaited.
    SetAutoConnect(true);
    Frames(1);
    ASSERT_FALSE(log.Lines().empty());
    // The 0.15 on the x axis lies within the dead zone and reads zero; the 0.9 on y passes
    // unscaled.
    EXPECT_EQ(log.Lines().back(), "Dir(0,0.9)");
    EXPECT_EQ(pad.GetInputDirection(), (engine::Vector2{0, 0.9f}));
}

TEST_F(DesktopControls, TheAimStickStartsBattleModeAtOnceAboveItsThreshold) {
    struct Case {
        float x, y;
        bool battleMode;
    };
    // The length of the stick vector counts, not each axis: (0.15, 0.15) is 0.21 long and stays
    // below 0.25, (0.2, 0.2) is 0.28 long and passes. Exactly 0.25 does not start it. Every case
    // reverses the one before, so leaving battle mode is checked as well as entering it.
    const std::vector<Case> cases = {
        {0.26f, 0.0f, true},   {0.25f, 0.0f, false}, {0.0f, -0.26f, true},
        {0.15f, 0.15f, false}, {0.2f, 0.2f, true},   {0.0f, 0.0f, false},
    };
    CharacterController& player = MakePlayer();
    StartManager({"Controls/DesktopJoystickController"});
    PlugPad("Pad");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        PadAxis(world, GamepadAxis::RightX, c.x);
        PadAxis(world, GamepadAxis::RightY, c.y);
        Frames(1);
        EXPECT_EQ(player.BattleModeOn, c.battleMode) << "decided in the same frame";
    }
}

// Unplugged while it aims, the pad ends the battle mode it entered: no
// other source would.
TEST_F(DesktopControls, APadUnpluggedWhileAimingEndsBattleMode) {
    CharacterController& player = MakePlayer();
    // The mouse source is listed too, to show that with it running the battle mode still ends and
    // isn't taken up again.
    StartManager({"Controls/DesktopJoystickController", "Controls/DesktopMouseController"});
    PlugPad("Pad");
    PadAxis(world, GamepadAxis::RightX, 1.0f);
    Frames(1);
    ASSERT_TRUE(player.BattleModeOn);
    PlugPad("");
    EXPECT_FALSE(player.BattleModeOn);
    // No event brought the stick back to rest, so a source still reading the old deflection would
    // enter battle mode again here.
    Frames(3);
    EXPECT_FALSE(player.BattleModeOn) << "and stays out of it";
}

TEST_F(DesktopControls, HoldingKillHitsInEveryFrameAndShootFiresOnlyInBattleMode) {
    CharacterController& player = MakePlayer();
    StartManager({"Controls/DesktopJoystickController"});
    auto& pad = *Source<DesktopJoystickController>();
    ActionLog log(pad);
    PlugPad("Pad");
    // Drops whatever was raised while the pad was being noticed, so that the counts below match
    // the frames run.
    log.Clear();
    PadButton(world, GamepadButton::West, true);
    PadButton(world, GamepadButton::RightShoulder, true);
    Frames(4);
    EXPECT_EQ(log.Count("Hit"), 4);
    EXPECT_EQ(log.Count("Fire"), 0) << "not in battle mode";
    PadAxis(world, GamepadAxis::RightX, 1.0f);
    Frames(3);
    ASSERT_TRUE(player.BattleModeOn);
    // Both buttons are still held. Battle mode begins in the first of the three frames, too late
    // for that frame's shot, so the second and third give the two.
    EXPECT_EQ(log.Count("Fire"), 2) << "from the frame after battle mode began";
}

TEST_F(DesktopControls, RightAndLeftButtonsFireAndTheLeftAloneTriesASilentKill) {
    CharacterController& player = MakePlayer();
    // The weapon MakePlayer put in the only slot; its list of shots tells whether a click reached
    // it.
    auto& weapon =
        *player.GetGameObject().GetComponent<character_test::FakeArsenal>()->slots[0].weapon;
    StartManager({"Controls/DesktopMouseController", "Controls/InteractionStarter"});
    // The silent kill is raised by the interaction source, not by the mouse source, so the log
    // listens there.
    ActionLog hits(*Source<InteractionStarter>());

    Mouse(world, 0, true);
    Frames(1);
    // Releasing and running a frame lets the next click count as a new press.
    Mouse(world, 0, false);
    Frames(1);
    EXPECT_EQ(hits.Count("Hit"), 1) << "a left click without aiming";
    EXPECT_TRUE(weapon.shots.empty());

    Mouse(world, 1, true);
    // Unlike the aim stick, the right button has to be held for BattleModeEnableTime before battle
    // mode begins; the half second is margin.
    Seconds(player.BattleModeEnableTime + 0.5f);
    ASSERT_TRUE(player.BattleModeOn);
    hits.Clear();
    Mouse(world, 0, true);
    Frames(1);
    Mouse(world, 0, false);
    Frames(1);
    EXPECT_EQ(hits.Count("Hit"), 0) << "aiming: the left button fires instead";
    EXPECT_FALSE(weapon.shots.empty());

    Mouse(world, 1, false);
    Frames(1);
    EXPECT_FALSE(player.BattleModeOn) << "releasing the right button ends battle mode";
}

TEST_F(DesktopControls, TheThrowOffsetStaysWithinThreeMetresAndAMissKeepsIt) {
    // Eye height 2 m, looking level along +z: the upper half of the screen
    // is above the horizon.
    MakeCamera({0, 2, -5}, {0, 0, 0});
    CharacterController& player = MakePlayer();
    ControlManager& manager = StartManager({"Controls/DesktopMouseController"});
    struct Case {
        const char* what;
        float x, y;
        bool hits;
    };
    // Points below the horizon meet the floor, some of them tens of metres away, and must be
    // brought within reach; points above it never meet it.
    const std::vector<Case> cases = {
        {"far ahead on the floor", 0.5f, 0.45f, true},
        {"above the horizon", 0.5f, 0.9f, false},
        {"near the camera, off to the left", 0.1f, 0.05f, true},
        {"at the horizon's far right", 0.95f, 0.49f, true},
        {"the top corner", 0.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A value no hit could leave behind: its length is about 15.6, far over the limit of 3.
        // Unchanged means a miss, and a hit must have replaced it.
        manager.ThrowVector = {9, 9, 9};
        Pointer(world, Screen(c.x, c.y));
        Frames(1);
        if (!c.hits) {
            EXPECT_EQ(manager.ThrowVector, (engine::Vector3{9, 9, 9})) << "kept";
            continue;
        }
        EXPECT_LE(manager.ThrowVector.Magnitude(), 3.0f + 1e-4f);
        // Shortening the offset must not lift its end off the floor: the player's height plus the
        // vertical offset still has to be zero.
        EXPECT_NEAR(player.GetTransform().Position().y + manager.ThrowVector.y, 0.0f, 1e-4f)
            << "on the ground plane";
    }
}

// Records the weapon changes asked of it.
class ArsenalLog final : public engine::Behaviour, public Ostrel::Character::IArsenal {
public:
    int slots = 3;
    int current = 0;
    std::vector<std::string> calls;

    [[nodiscard]] int SlotCount() const override { return slots; }
    [[nodiscard]] int CurrentWeaponIndex() const override { return current; }
    [[nodiscard]] bool CurrentSlot(std::string&, int&) const override { return false; }
    [[nodiscard]] Ostrel::Character::IWeapon* CurrentWeapon() override { return nullptr; }
    void NextWeapon(bool, bool) override { calls.emplace_back("Next"); }
    void PrevWeapon() override { calls.emplace_back("Prev"); }
    // Keeps the index as well as the call, so that CurrentWeaponIndex answers with the chosen
    // slot. NextWeapon and PrevWeapon only record.
    void ChangeWeapon(int index, bool) override {
        calls.push_back("Change " + std::to_string(index));
        current = index;
    }
    void Show() override {}
    void Hide() override {}
    void ShowImmediate() override {}
    void HideImmediate() override {}
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

TEST_F(DesktopControls, WeaponKeysTabAndTheWheel) {
    using Calls = std::vector<std::string>;
    // Unarmed, so that the log added next is the player's only arsenal.
    CharacterController& player = MakePlayer(false);
    auto& arsenal = player.GetGameObject().AddComponent<ArsenalLog>();
    // More slots than number keys: 9 has a slot to choose, and 0 does nothing because it names
    // none, not because the tenth is lacking.
    arsenal.slots = 12;
    StartManager({"Controls/DesktopWeaponChanger"});
    struct Case {
        const char* what;
        std::function<void()> input;
        int frames;
        Calls expected;
    };
    // The cases run in order on one world, and a key stays down until a later case releases it: 9
    // is let go in the case of 0, Tab in the first wheel case. Running several frames shows that a
    // held key acts once, as with 2, where five frames give a single "Change 1" (keys count from
    // one, slots from zero).
    const std::vector<Case> cases = {
        {"holding 2 chooses the second slot once",
         [this] { Press(world, KeyCode::Alpha2); },
         5,
         {"Change 1"}},
        {"releasing it changes nothing", [this] { Press(world, KeyCode::Alpha2, false); }, 2, {}},
        {"9 reaches the ninth slot", [this] { Press(world, KeyCode::Alpha9); }, 1, {"Change 8"}},
        {"0 names no slot",
         [this] {
             Press(world, KeyCode::Alpha9, false);
             Press(world, KeyCode::Alpha0);
         },
         2,
         {}},
        {"Tab turns to the next slot once per press",
         [this] {
             Press(world, KeyCode::Alpha0, false);
             Press(world, KeyCode::Tab);
         },
         3,
         {"Next"}},
        {"the wheel up: next; down: previous",
         [this] {
             Press(world, KeyCode::Tab, false);
             engine::InputSystem::Of(world).Queue(engine::InputEvent::Wheel({0, 1}));
         },
         1,
         {"Next"}},
        {"the wheel down",
         [this] {
             engine::InputSystem::Of(world).Queue(engine::InputEvent::Wheel({0, -1}));
         },
         1,
         {"Prev"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the input is queued, so each case compares only its own calls.
        arsenal.calls.clear();
        c.input();
        Frames(c.frames);
        EXPECT_EQ(arsenal.calls, c.expected);
    }
}

}  // namespace
}  // namespace controls_test
