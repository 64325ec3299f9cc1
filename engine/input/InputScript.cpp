/*
 * Converts input scripts between JSON and event lists, and loads and saves them. Reading goes
 * through small typed getters that throw BadEvent; FromJson catches it per event, so a bad entry
 * costs a warning while the rest still load. Writing keeps the list's order and gives each event
 * only the fields its type uses. Both directions share the name tables, so a new event type needs
 * a table entry and a case in both switches.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "engine/assets/JsonFile.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/serialization/AtomicFile.h"

namespace engine {
namespace {

using nlohmann::json;

// 64 times 2^20, or 67,108,864 bytes; Load passes it to ReadJsonFile as the limit.
constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr std::string_view kFormat = "stealth-input";

struct TypeName {
    InputEvent::Type type;
    std::string_view name;
};
// Both lookups search for a matching pair, so the order of these entries does not matter.
constexpr std::array kTypeNames{
    TypeName{InputEvent::Type::Key, "key"},
    TypeName{InputEvent::Type::MouseButton, "mouseButton"},
    TypeName{InputEvent::Type::MouseMove, "mouseMove"},
    TypeName{InputEvent::Type::MouseWheel, "wheel"},
    TypeName{InputEvent::Type::Touch, "touch"},
    TypeName{InputEvent::Type::GamepadConnect, "gamepad"},
    TypeName{InputEvent::Type::GamepadButton, "gamepadButton"},
    TypeName{InputEvent::Type::GamepadAxis, "gamepadAxis"},
    TypeName{InputEvent::Type::PressureSupport, "pressureSupport"},
};
// The order matters here: an entry's index is its TouchPhase value, which ReadTouch casts from and
// WriteEvent indexes with. "moved" at index 1 is TouchPhase::Moved.
constexpr std::array<std::string_view, 5> kPhaseNames{"began", "moved", "stationary", "ended",
                                                      "canceled"};

// Thrown inside the reader for one bad event; caught per event.
struct BadEvent {
    std::string why;
};

// The presence check comes first because at() would throw the JSON library's own exception, which
// FromJson does not catch per event. The result refers into `j` and is valid only as long as it.
const json& Member(const json& j, const char* name) {
    if (!j.contains(name)) {
        throw BadEvent{std::string("it has no \"") + name + "\""};
    }
    return j.at(name);
}

// A value such as 1e39 fits a double but becomes infinite as a float, so it is refused.
float Number(const json& j, const char* name) {
    const json& v = Member(j, name);
    // Finite as the float it is read into, not only as a double.
    if (!v.is_number() || !std::isfinite(v.get<float>())) {
        throw BadEvent{std::string("\"") + name + "\" is not a finite number"};
    }
    return v.get<float>();
}

int Integer(const json& j, const char* name) {
    const json& v = Member(j, name);
    // The JSON library stores 3.0 as a floating-point number, so it is refused here although its
    // value is whole.
    if (!v.is_number_integer()) {
        throw BadEvent{std::string("\"") + name + "\" is not a whole number"};
    }
    // get<int> would wrap a larger number silently (frame 4294967386 to 90).
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    // Unsigned and signed values are compared in their own types. Read as signed,
    // 18446744073709551615 would turn into -1 and pass the range check.
    const bool fits = v.is_number_unsigned()
                          ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                          : v.get<std::int64_t>() >= kMin && v.get<std::int64_t>() <= kMax;
    if (!fits) {
        throw BadEvent{Format("\"{0}\" is {1}, outside {2}..{3}", name, v.dump(), kMin, kMax)};
    }
    return v.get<int>();
}

bool Flag(const json& j, const char* name) {
    const json& v = Member(j, name);
    if (!v.is_boolean()) {
        throw BadEvent{std::string("\"") + name + "\" is not true or false"};
    }
    return v.get<bool>();
}

std::string Text(const json& j, const char* name) {
    const json& v = Member(j, name);
    if (!v.is_string()) {
        throw BadEvent{std::string("\"") + name + "\" is not a text"};
    }
    return v.get<std::string>();
}

Vector2 Point(const json& j, const char* name) {
    const json& v = Member(j, name);
    // The order of the tests matters: the size is checked before indexing, and the element type
    // before get<float>(), which throws a library exception for a non-number.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
        !std::isfinite(v[0].get<float>()) || !std::isfinite(v[1].get<float>())) {
        throw BadEvent{std::string("\"") + name + "\" is not [x, y]"};
    }
    return {v[0].get<float>(), v[1].get<float>()};
}

InputEvent::Type TypeOf(const std::string& name) {
    for (const TypeName& t : kTypeNames) {
        if (t.name == name) {
            return t.type;
        }
    }
    throw BadEvent{"unknown type \"" + name + "\""};
}

std::string_view NameOf(InputEvent::Type type) {
    for (const TypeName& t : kTypeNames) {
        if (t.type == type) {
            return t.name;
        }
    }
    // The table covers all enumerators, so this is reached only for a value outside the enum.
    return "key";
}

InputEvent ReadTouch(const json& j) {
    InputEvent e;
    e.type = InputEvent::Type::Touch;
    e.finger = Integer(j, "finger");
    const std::string phase = Text(j, "phase");
    const auto it = std::find(kPhaseNames.begin(), kPhaseNames.end(), phase);
    // "stationary" is in the table to keep the indices aligned with TouchPhase, but it is not a
    // change a device reports, so a file may not use it.
    if (it == kPhaseNames.end() || *it == "stationary") {
        throw BadEvent{"unknown touch phase \"" + phase + "\""};
    }
    e.phase = static_cast<TouchPhase>(it - kPhaseNames.begin());
    e.position = Point(j, "position");
    // A missing pressure means 1, matching the InputEvent default; one that is present but not a
    // finite number still rejects the event.
    e.pressure = j.contains("pressure") ? Number(j, "pressure") : 1.0f;
    e.maximumPressure = j.contains("maxPressure") ? Number(j, "maxPressure") : 1.0f;
    return e;
}

InputEvent ReadEvent(const json& j) {
    InputEvent e;
    e.type = TypeOf(Text(j, "type"));
    switch (e.type) {
        case InputEvent::Type::Key: {
            const std::string name = Text(j, "key");
            const auto key = KeyFromName(name);
            // Names that resolve to Mouse0 or above are refused, since mouse buttons have their
            // own event type.
            if (!key || *key >= KeyCode::Mouse0) {
                throw BadEvent{"unknown key \"" + name + "\""};
            }
            e.key = *key;
            e.down = Flag(j, "down");
            break;
        }
        case InputEvent::Type::MouseButton:
            e.button = Integer(j, "button");
            if (e.button < 0 || e.button > 2) {
                throw BadEvent{"mouse button must be 0, 1 or 2"};
            }
            e.down = Flag(j, "down");
            break;
        case InputEvent::Type::MouseMove:
            e.position = Point(j, "position");
            break;
        case InputEvent::Type::MouseWheel:
            e.delta = Point(j, "delta");
            break;
        case InputEvent::Type::Touch:
            return ReadTouch(j);
        case InputEvent::Type::GamepadConnect:
            e.slot = Integer(j, "slot");
            // An empty name is accepted: it marks the pad as unplugged.
            e.name = Text(j, "name");
            break;
        case InputEvent::Type::GamepadButton: {
            e.slot = Integer(j, "slot");
            const std::string name = Text(j, "button");
            const auto button = GamepadButtonFromName(name);
            if (!button) {
                throw BadEvent{"unknown gamepad button \"" + name + "\""};
            }
            e.padButton = *button;
            e.down = Flag(j, "down");
            break;
        }
        case InputEvent::Type::GamepadAxis: {
            e.slot = Integer(j, "slot");
            const std::string name = Text(j, "axis");
            const auto axis = GamepadAxisFromName(name);
            if (!axis) {
                throw BadEvent{"unknown gamepad axis \"" + name + "\""};
            }
            e.axis = *axis;
            e.value = Number(j, "value");
            break;
        }
        case InputEvent::Type::PressureSupport:
            // The file calls this field "value", while the event keeps it in `down`; WriteEvent
            // maps it back the same way.
            e.down = Flag(j, "value");
            break;
    }
    return e;
}

// "frame" takes precedence: when it is present "time" is ignored, and a bad frame rejects the
// event rather than falling back to the time. For a timed event the frame is left untouched, and
// WriteEvent and InputReplayer recognize such an event by its negative frame.
void ReadMoment(const json& j, TimedInputEvent& out) {
    if (j.contains("frame")) {
        out.frame = Integer(j, "frame");
        if (out.frame < 0) {
            throw BadEvent{"\"frame\" is negative"};
        }
        return;
    }
    if (!j.contains("time")) {
        throw BadEvent{"it has neither \"frame\" nor \"time\""};
    }
    out.time = Number(j, "time");
    if (out.time < 0) {
        throw BadEvent{"\"time\" is negative"};
    }
}

// The mirror of ReadEvent and ReadMoment: field names and the choice between frame and time must
// match theirs, or saved scripts will not load back.
json WriteEvent(const TimedInputEvent& timed) {
    const InputEvent& e = timed.event;
    json j;
    if (timed.frame >= 0) {
        j["frame"] = timed.frame;
    } else {
        j["time"] = timed.time;
    }
    j["type"] = NameOf(e.type);
    switch (e.type) {
        case InputEvent::Type::Key:
            j["key"] = KeyName(e.key);
            j["down"] = e.down;
            break;
        case InputEvent::Type::MouseButton:
            j["button"] = e.button;
            j["down"] = e.down;
            break;
        case InputEvent::Type::MouseMove:
            // Two numbers in braces become a JSON array, the [x, y] form that Point expects.
            j["position"] = {e.position.x, e.position.y};
            break;
        case InputEvent::Type::MouseWheel:
            j["delta"] = {e.delta.x, e.delta.y};
            break;
        case InputEvent::Type::Touch:
            j["finger"] = e.finger;
            j["phase"] = kPhaseNames[static_cast<std::size_t>(e.phase)];
            j["position"] = {e.position.x, e.position.y};
            j["pressure"] = e.pressure;
            j["maxPressure"] = e.maximumPressure;
            break;
        case InputEvent::Type::GamepadConnect:
            j["slot"] = e.slot;
            j["name"] = e.name;
            break;
        case InputEvent::Type::GamepadButton:
            j["slot"] = e.slot;
            j["button"] = GamepadButtonName(e.padButton);
            j["down"] = e.down;
            break;
        case InputEvent::Type::GamepadAxis:
            j["slot"] = e.slot;
            j["axis"] = GamepadAxisName(e.axis);
            j["value"] = e.value;
            break;
        case InputEvent::Type::PressureSupport:
            j["value"] = e.down;
            break;
    }
    return j;
}

}  // namespace

InputScript InputScript::FromJson(const json& doc, const std::string& file, int* warnings) {
    InputScript script;
    int bad = 0;
    const json* events = nullptr;
    if (doc.is_object() && doc.contains("events") && doc["events"].is_array()) {
        events = &doc["events"];
    } else {
        Debug::LogWarningFormat("Input file {0}: no \"events\" list", file);
        ++bad;
    }
    // A missing "format" passes silently; only a different one is warned about. The contains()
    // check must come first, because indexing a const object requires the key to exist.
    if (doc.is_object() && doc.contains("format") && doc["format"] != kFormat) {
        Debug::LogWarningFormat("Input file {0}: format is not \"{1}\"; reading it anyway", file,
                                std::string(kFormat));
        ++bad;
    }
    // Without an event list the loop does not run and the result is an empty script.
    for (std::size_t i = 0; events && i < events->size(); ++i) {
        const json& j = (*events)[i];
        try {
            if (!j.is_object()) {
                throw BadEvent{"it is not an object"};
            }
            // Local to the iteration and added only after both readers succeed, so a throw leaves
            // no half-read event in the script.
            TimedInputEvent timed;
            ReadMoment(j, timed);
            timed.event = ReadEvent(j);
            script.events.push_back(std::move(timed));
        } catch (const BadEvent& e) {
            Debug::LogWarningFormat("Input file {0}: event {1} skipped: {2}", file, i, e.why);
            ++bad;
        }
    }
    // The count covers file-level problems as well as skipped events, and is written even when it
    // is 0.
    if (warnings) {
        *warnings = bad;
    }
    return script;
}

SerialResult<InputScript> InputScript::Load(const std::filesystem::path& file) {
    auto doc = ReadJsonFile(file, kMaxFileBytes);
    if (!doc) {
        return doc.Error();
    }
    // Skipped events do not make the load fail; they show only in the log. Errors are returned
    // only when ReadJsonFile fails.
    return FromJson(doc.Value(), file.string());
}

json InputScript::ToJson() const {
    // Created as an array so that an empty script writes [] and not null, which FromJson would
    // report as a missing list.
    json list = json::array();
    for (const TimedInputEvent& e : events) {
        list.push_back(WriteEvent(e));
    }
    return json{{"format", kFormat}, {"version", 1}, {"events", std::move(list)}};
}

SerialStatus InputScript::Save(const std::filesystem::path& file) const {
    // Kept in a named variable because the span below only views its bytes, which must outlive the
    // write.
    const std::string text = ToJson().dump(1);
    return WriteFileAtomically(file, std::as_bytes(std::span(text.data(), text.size())));
}

}  // namespace engine
