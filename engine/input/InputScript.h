#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/InputEvent.h"
#include "engine/serialization/SerialResult.h"

namespace engine {

// An input event with the moment it happens: a frame index counted from the
// start of the replay (0 is the first frame), or a time in seconds of
// unscaled time since the start (the first frame is at 0; an event is due in
// the first frame whose start time has reached it).
struct TimedInputEvent {
    int frame = -1;    // -1: timed by `time`
    double time = -1;  // seconds; only when frame is -1
    InputEvent event;

    friend bool operator==(const TimedInputEvent&, const TimedInputEvent&) = default;
};

// A file of timed input events, replayed by the headless host and written by
// the recorder:
//
//   {"format": "stealth-input", "version": 1, "events": [
//     {"frame": 0, "type": "key", "key": "w", "down": true},
//     {"time": 1.5, "type": "mouseButton", "button": 0, "down": true},
//     {"frame": 3, "type": "mouseMove", "position": [640, 360]},
//     {"frame": 3, "type": "wheel", "delta": [0, 1]},
//     {"frame": 4, "type": "touch", "finger": 0, "phase": "began",
//      "position": [100, 80], "pressure": 1, "maxPressure": 1},
//     {"frame": 5, "type": "gamepad", "slot": 0, "name": "Pad"},      (connect; "" unplugs)
//     {"frame": 6, "type": "gamepadButton", "slot": 0, "button": "a", "down": true},
//     {"frame": 6, "type": "gamepadAxis", "slot": 0, "axis": "left x", "value": 0.5},
//     {"frame": 0, "type": "pressureSupport", "value": true}]}
//
// Key, button and axis names are those of KeyName, GamepadButtonName and
// GamepadAxisName. Events keep their file order within a frame. A bad event
// (unknown type or name, no moment, a negative frame or time) is a warning
// naming the file and the event's index, and is skipped; the rest is used.
class InputScript {
public:
    std::vector<TimedInputEvent> events;

    // Reads a file (at most 64 MiB). A missing, unreadable or malformed file
    // is a failed result naming it; bad events inside a good file are
    // warnings (see above).
    [[nodiscard]] static SerialResult<InputScript> Load(const std::filesystem::path& file);
    [[nodiscard]] static InputScript FromJson(const nlohmann::json& doc, const std::string& file,
                                              int* warnings = nullptr);
    [[nodiscard]] nlohmann::json ToJson() const;
    // Written atomically; the folder must exist.
    [[nodiscard]] SerialStatus Save(const std::filesystem::path& file) const;
};

}  // namespace engine
