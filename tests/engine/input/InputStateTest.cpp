/*
 * Checks how queued events turn into the input state of a frame, read mostly through the static
 * Input functions. Each Frame call queues its events and steps the world by 1/30 s, so edges,
 * deltas and wheel readings last until the next call, while held keys, connected pads and cursor
 * settings carry over. The key name test needs no world, and the last test reads Input in a world
 * where no input system was made.
 */
#include "engine/input/InputState.h"

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/engine/input/InputTestSupport.h"

namespace engine {
namespace {

using InputStateTest = InputWorldTest;

TEST(KeyNames, NamesAndCodesRoundTripIgnoringCaseAndSpaces) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    // "left  alt" has two spaces on purpose. The way back compares codes, not text, because
    // KeyName need not return the spelling that was put in.
    for (const Case c :
         {Case{"a", KeyCode::A}, Case{"Q", KeyCode::Q}, Case{"1", KeyCode::Alpha1},
          Case{"9", KeyCode::Alpha9}, Case{"Escape", KeyCode::Escape},
          Case{"left  alt", KeyCode::LeftAlt}, Case{"Left Shift", KeyCode::LeftShift},
          Case{"space", KeyCode::Space}, Case{"tab", KeyCode::Tab}, Case{"up", KeyCode::UpArrow},
          Case{"F12", KeyCode::F12}, Case{"mouse 1", KeyCode::Mouse1}}) {
        ASSERT_EQ(KeyFromName(c.name), c.key) << c.name;
        EXPECT_EQ(KeyFromName(KeyName(c.key)), c.key) << c.name;
    }
    // The whole name must match: "10" is not read as "1" with a rest.
    EXPECT_FALSE(KeyFromName("10").has_value());
    EXPECT_FALSE(KeyFromName("").has_value());
    EXPECT_FALSE(KeyFromName("hyper").has_value());
}

TEST_F(InputStateTest, HeldDownAndUpLastFromOneFrameStartToTheNext) {
    Frame({InputEvent::KeyChange(KeyCode::Q, true)});
    EXPECT_TRUE(Input::GetKey(KeyCode::Q));
    EXPECT_TRUE(Input::GetKeyDown("q"));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Q));
    // No event arrives, so the key stays held and only its down edge ends.
    Frame();
    EXPECT_TRUE(Input::GetKey("Q"));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Q));
    Frame({InputEvent::KeyChange(KeyCode::Q, false)});
    EXPECT_FALSE(Input::GetKey(KeyCode::Q));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Q));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Q));

    // Down and up within one frame: both edges, not held.
    Frame({InputEvent::KeyChange(KeyCode::Escape, true),
           InputEvent::KeyChange(KeyCode::Escape, false)});
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetKeyUp("escape"));
    EXPECT_FALSE(Input::GetKey("escape"));

    // A repeated "down" from the host is not a second press.
    Frame({InputEvent::KeyChange(KeyCode::Alpha2, true)});
    Frame({InputEvent::KeyChange(KeyCode::Alpha2, true)});
    EXPECT_FALSE(Input::GetKeyDown("2"));
    EXPECT_TRUE(Input::GetKey("2"));
}

TEST_F(InputStateTest, UnknownKeyNamesAndAxesWarnOnceAndReadNothing) {
    LogCapture capture;
    EXPECT_FALSE(Input::GetKey("no such key"));
    EXPECT_FALSE(Input::GetKeyDown("no such key"));
    EXPECT_EQ(Input::GetAxis("No Such Axis"), 0.0f);
    EXPECT_EQ(Input::GetAxis("No Such Axis"), 0.0f);
    // Four reads give two warnings, one for each name. GetKey and GetKeyDown share the record of
    // key names already warned about.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"no such key\""));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"No Such Axis\""));
}

TEST_F(InputStateTest, KeyboardAxesMoveAtThreeUnitsASecondAndSnapWhenReversed) {
    // 1/30 s frames: 0.1 per frame.
    Frame({InputEvent::KeyChange(KeyCode::D, true)});
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.1f, 1e-5f);
    // The raw axis skips the ramp and gives the full value at once.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // Twenty more frames would add 2.0 to the 0.1 already there, so reading exactly 1 shows that
    // the axis is capped.
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Frame({InputEvent::KeyChange(KeyCode::D, false),
           InputEvent::KeyChange(KeyCode::LeftArrow, true)});
    // Without the snap, the axis would only have come down to 1.0 - 0.1 = 0.9.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.1f, 1e-5f) << "snaps to 0, then moves";
    Frame({InputEvent::KeyChange(KeyCode::LeftArrow, false)});
    // A released axis returns at the same rate: -0.1 + 0.1 = 0.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-5f);
    // Both directions held cancel out.
    Frame({InputEvent::KeyChange(KeyCode::W, true), InputEvent::KeyChange(KeyCode::S, true)});
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    Frame({InputEvent::Wheel({0, 2})});
    // The wheel's 2 steps are scaled by 0.1, and unlike a key axis the reading is gone in the next
    // frame.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputStateTest, TouchesGoThroughTheirPhasesWithDeltasAndPressure) {
    Frame({InputEvent::TouchAt(4, TouchPhase::Began, {10, 10}, 3, 6)});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Without reported pressure every touch reads pressure 1 of 1.
    EXPECT_EQ(Input::GetTouch(0).pressure, 1.0f);
    EXPECT_EQ(Input::GetTouch(0).maximumPossiblePressure, 1.0f);
    EXPECT_EQ(Input::MousePosition(), (Vector2{10, 10})) << "the mouse follows the first touch";
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    Frame();
    // The phase changes to Stationary by itself when the host sends nothing for the finger.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // Two moves in one frame add up: (5, 0) and then (5, 2) give the delta (10, 2).
    Frame({InputEvent::TouchAt(4, TouchPhase::Moved, {15, 10}),
           InputEvent::TouchAt(4, TouchPhase::Moved, {20, 12})});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, 2}));

    Frame({InputEvent::Pressure(true), InputEvent::TouchAt(9, TouchPhase::Began, {50, 50}, 3, 6),
           InputEvent::TouchAt(4, TouchPhase::Ended, {20, 12})});
    EXPECT_TRUE(Input::TouchPressureSupported());
    ASSERT_EQ(Input::TouchCount(), 2);
    // An ended touch stays listed for one frame at its old index. After the next Frame it is gone
    // and finger 9 moves from index 1 to 0, so a touch must be followed by fingerId, not by index.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 9);
    // Now that pressure is reported, the event's own values are read: 3 / 6 = 0.5.
    EXPECT_EQ(Input::GetTouch(1).pressure / Input::GetTouch(1).maximumPossiblePressure, 0.5f);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 9);

    LogCapture capture;
    // Finger 77 never began, so its move is reported with a warning.
    Frame({InputEvent::TouchAt(77, TouchPhase::Moved, {1, 1})});
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "finger 77"));
    // An index past the end gives a default touch and a warning.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "touch 5"));
}

TEST_F(InputStateTest, AZeroMaximumPressureReadsAsOneSoRatiosStayFinite) {
    Frame({InputEvent::Pressure(true), InputEvent::TouchAt(0, TouchPhase::Began, {1, 1}, 0.5f, 0)});
    // Only the maximum is replaced, so the ratio is 0.5 / 1 instead of a division by zero.
    EXPECT_EQ(Input::GetTouch(0).maximumPossiblePressure, 1.0f);
    EXPECT_EQ(Input::GetTouch(0).pressure, 0.5f);
}

TEST_F(InputStateTest, GamepadNamesKeepAnEmptyNameForAnUnpluggedSlot) {
    EXPECT_TRUE(Input::GetJoystickNames().empty());
    // Slot 1 is connected first, yet "Pad A" comes first in the list: names are ordered by slot.
    Frame({InputEvent::PadConnect(1, "Pad B"), InputEvent::PadConnect(0, "Pad A")});
    EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"Pad A", "Pad B"}));
    Frame({InputEvent::PadAxis(1, GamepadAxis::LeftX, 7), InputEvent::PadConnect(0, "")});
    // The empty name keeps the place of slot 0, so "Pad B" stays at index 1.
    EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"", "Pad B"}));
    EXPECT_EQ(input.State().Gamepad(1).axes[0], 1.0f) << "axes are clamped to -1..1";
    LogCapture capture;
    Frame({InputEvent::PadConnect(4, "Too many")});
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "slot 4"));
}

TEST_F(InputStateTest, CursorLockAndVisibilityStayUntilChanged) {
    Input::SetLockState(CursorLockMode::Locked);
    Input::SetCursorVisible(false);
    // The step shows that these settings are not reset at a frame's start as edges are.
    Frame();
    EXPECT_EQ(Input::LockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Input::CursorVisible());
}

TEST(InputWithoutSystem, EveryQueryReadsAsNoInput) {
    // Unlike the fixture, this test never calls InputSystem::Of, so the queries have no system to
    // read from.
    World world;
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::MousePosition(), Vector2::Zero());
    EXPECT_TRUE(Input::GetJoystickNames().empty());
}

}  // namespace
}  // namespace engine
