/*
 * Checks that input can be recorded, saved as JSON, loaded and replayed with the same result. The
 * main test generates live input for one world, sends its recording through a file and compares
 * the whole InputState frame by frame in a second world. The others use JSON text or data files to
 * check when events fall due, how bad events are skipped with an indexed warning, and how load
 * errors name the file. Events must be queued, or a script handed to Replay, before the step that
 * is to see them.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path DataFile(const char* name) {
    return fs::path(STEALTH_TEST_DATA_DIR) / "input" / name;
}

// Live input for 100 frames: keys, mouse, wheel, touches and a gamepad.
std::vector<InputEvent> LiveFrame(int frame) {
    std::vector<InputEvent> e;
    const float f = static_cast<float>(frame);
    // The pad is connected first in the list, so the axis and button events of frame 0 already
    // meet a connected pad.
    if (frame == 0) {
        e.push_back(InputEvent::PadConnect(0, "Test Pad"));
        e.push_back(InputEvent::Pressure(true));
    }
    if (frame % 10 == 2) {
        e.push_back(InputEvent::KeyChange(KeyCode::W, true));
    }
    // W is held from frame 2 to 6 of every ten and released here. Mouse button 1 goes down at
    // frames 7, 27, 47 and up at 17, 37, 57, because only the former leave 7 when divided by 20.
    if (frame % 10 == 7) {
        e.push_back(InputEvent::KeyChange(KeyCode::W, false));
        e.push_back(InputEvent::Mouse(1, frame % 20 == 7));
    }
    if (frame % 3 == 0) {
        e.push_back(InputEvent::MouseMoveTo({f * 3, 600 - f * 2}));
    }
    if (frame % 25 == 5) {
        e.push_back(InputEvent::Wheel({0, -1}));
    }
    if (frame == 30) {
        e.push_back(InputEvent::TouchAt(2, TouchPhase::Began, {100, 100}, 2, 4));
    }
    // Finger 2 lives from frame 30 to 60. At frame 45 it is at (145, 100) with pressure 3.5, and
    // at frame 59 the pressure is about 3.97, still under the maximum of 4.
    if (frame > 30 && frame < 60) {
        e.push_back(InputEvent::TouchAt(2, TouchPhase::Moved, {100 + f, 100}, 2 + f / 30, 4));
    }
    if (frame == 60) {
        e.push_back(InputEvent::TouchAt(2, TouchPhase::Ended, {160, 100}, 0, 4));
    }
    e.push_back(InputEvent::PadAxis(0, GamepadAxis::RightX, std::sin(f * 0.1f)));
    // South goes down at frames 0, 30, 60, 90 and up at 15, 45, 75.
    if (frame % 15 == 0) {
        e.push_back(InputEvent::PadButton(0, GamepadButton::South, frame % 30 == 0));
    }
    return e;
}

TEST(InputScript, AReplayedRecordingGivesTheSameStateAsLiveInputInEveryFrame) {
    std::vector<InputState> live;
    InputScript recorded;
    {
        World world;
        InputSystem& input = InputSystem::Of(world);
        // Recording starts before the first step, so frame 0 of the script is the first step of
        // the replaying world.
        input.StartRecording();
        for (int frame = 0; frame < 100; ++frame) {
            for (const InputEvent& e : LiveFrame(frame)) {
                input.Queue(e);
            }
            world.Step(1.0f / 30.0f);
            live.push_back(input.State());
        }
        recorded = input.StopRecording();
    }
    // Through a file, as the headless host replays it.
    const fs::path file = fs::temp_directory_path() / "stealth_input_replay_test.json";
    ASSERT_TRUE(recorded.Save(file).Ok());
    auto loaded = InputScript::Load(file);
    // Removed before the result is checked, so a failed load does not leave the file behind.
    fs::remove(file);
    ASSERT_TRUE(loaded.Ok());
    // The comparison is exact, so floats such as the sine values must be written with enough
    // digits to read back unchanged.
    EXPECT_EQ(loaded.Value().events, recorded.events);

    World world;
    InputSystem& input = InputSystem::Of(world);
    input.Replay(loaded.Value());
    for (int frame = 0; frame < 100; ++frame) {
        world.Step(1.0f / 30.0f);
        // Stops at the first frame that differs, which is where the replay went wrong; later
        // frames may differ only as a consequence.
        ASSERT_EQ(input.State(), live[static_cast<std::size_t>(frame)]) << "frame " << frame;
    }
}

TEST(InputScript, FramesAndTimesAreDueInTheRightFrameInFileOrder) {
    // The entries are not sorted by due frame: the third and fourth are due first. At 30 steps a
    // second "time" 0.1 falls in frame 3, since 3 / 30 = 0.1, and so shares that frame with the
    // two "q" entries.
    const std::string text = R"({"format": "stealth-input", "version": 1, "events": [
        {"time": 0.1, "type": "key", "key": "e", "down": true},
        {"frame": 3, "type": "key", "key": "q", "down": true},
        {"frame": 0, "type": "key", "key": "left alt", "down": true},
        {"time": 0.0, "type": "mouseButton", "button": 1, "down": true},
        {"frame": 3, "type": "key", "key": "q", "down": false}]})";
    InputScript script = InputScript::FromJson(nlohmann::json::parse(text), "t.json");
    World world;
    InputSystem& input = InputSystem::Of(world);
    input.Replay(script);
    world.Step(1.0f / 30.0f);  // frame 0 at time 0
    EXPECT_TRUE(input.State().GetKeyDown(KeyCode::LeftAlt));
    EXPECT_TRUE(input.State().GetMouseButtonDown(1));
    world.Step(1.0f / 30.0f);  // frame 1 at 1/30
    world.Step(1.0f / 30.0f);  // frame 2 at 2/30
    // Frame 2 is at about 0.067 s, short of the 0.1 s at which "e" is due.
    EXPECT_FALSE(input.State().GetKey(KeyCode::E));
    world.Step(1.0f / 30.0f);  // frame 3 at 0.1: "e", then "q" down and up
    EXPECT_TRUE(input.State().GetKeyDown(KeyCode::E));
    EXPECT_TRUE(input.State().GetKeyDown(KeyCode::Q));
    EXPECT_TRUE(input.State().GetKeyUp(KeyCode::Q));
    // This depends on file order within a frame: were the release applied before the press, "q"
    // would stay held.
    EXPECT_FALSE(input.State().GetKey(KeyCode::Q));
}

TEST(InputScript, BadEventsAreSkippedWithTheirIndexAndTheRestIsUsed) {
    LogCapture capture;
    auto loaded = InputScript::Load(DataFile("bad_events.json"));
    ASSERT_TRUE(loaded.Ok());
    // Bad events do not fail the load. Indices 3 and 7 are absent from the warnings expected
    // below, which matches the two events kept. An index is the position in the file, so skipped
    // entries count.
    EXPECT_EQ(loaded.Value().events.size(), 2u);
    for (const char* expected :
         {"event 0 skipped: unknown key \"hyper\"",
          "event 1 skipped: it has neither \"frame\" nor \"time\"",
          "event 2 skipped: \"frame\" is negative", "event 4 skipped: unknown type \"smell\"",
          "event 5 skipped: unknown gamepad axis \"middle z\"",
          "event 6 skipped: it is not an object", "event 8 skipped: \"position\" is not [x, y]"}) {
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, expected)) << expected;
    }
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "bad_events.json"));
}

TEST(InputScript, MissingOrMalformedFilesFailWithTheFileName) {
    auto missing = InputScript::Load(DataFile("no_such_file.json"));
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error().Message().find("no_such_file.json"), std::string::npos);
    auto broken = InputScript::Load(DataFile("not_json.json"));
    ASSERT_FALSE(broken.Ok());
    EXPECT_NE(broken.Error().Message().find("not_json.json"), std::string::npos);
}

TEST(InputScript, NumbersThatDoNotFitAreRefusedInsteadOfWrapping) {
    struct Case {
        const char* event;
        const char* warning;
    };
    // Each number just misses its type or would wrap to a plausible value. 4294967386 is 2^32 +
    // 90, which cut to 32 bits would be frame 90; 4294967296 would become button 0, and
    // 18446744073709551615 would become finger -1. 1e300 and 1e39 are valid doubles but exceed the
    // largest float, about 3.4e38.
    const Case cases[] = {
        {R"({"frame": 4294967386, "type": "key", "key": "w", "down": true})",
         "\"frame\" is 4294967386, outside -2147483648..2147483647"},
        {R"({"frame": 2147483648, "type": "key", "key": "w", "down": true})",
         "\"frame\" is 2147483648, outside"},
        {R"({"frame": 0, "type": "gamepad", "slot": -2147483649, "name": "Pad"})",
         "\"slot\" is -2147483649, outside"},
        {R"({"frame": 0, "type": "mouseButton", "button": 4294967296, "down": true})",
         "\"button\" is 4294967296, outside"},
        {R"({"frame": 0, "type": "touch", "finger": 18446744073709551615, "phase": "began",
             "position": [1, 1]})",
         "\"finger\" is 18446744073709551615, outside"},
        {R"({"time": 1e300, "type": "key", "key": "w", "down": true})",
         "\"time\" is not a finite number"},
        {R"({"frame": 0, "type": "wheel", "delta": [1e39, 0]})", "\"delta\" is not [x, y]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        LogCapture capture;
        int warnings = 0;
        // The good event follows the bad one, so it is kept only if parsing goes on after a skip.
        const std::string text = std::string(R"({"events": [)") + c.event +
                                 R"(, {"frame": 90, "type": "key", "key": "a", "down": true}]})";
        const InputScript script = InputScript::FromJson(json::parse(text), "pad.json", &warnings);
        EXPECT_EQ(warnings, 1);
        ASSERT_EQ(script.events.size(), 1u) << "only the good event is kept";
        EXPECT_EQ(script.events[0].frame, 90);
        EXPECT_EQ(script.events[0].event.key, KeyCode::A);
        EXPECT_TRUE(capture.Contains(
            LogLevel::Warning, std::string("Input file pad.json: event 0 skipped: ") + c.warning));
    }
}

TEST(InputScript, ASyntaxErrorGivesTheLineAndColumn) {
    auto broken = InputScript::Load(DataFile("not_json.json"));
    ASSERT_FALSE(broken.Ok());
    EXPECT_NE(broken.Error().Message().find("not_json.json: line 2, column 1: syntax error"),
              std::string::npos)
        << broken.Error().Message();
}

}  // namespace
}  // namespace engine
