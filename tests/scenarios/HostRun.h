#pragma once

// Runs the game's host program headless over the demo content, with a
// persistent data folder of the caller's, and keeps what it printed.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace scenario {

// A fresh, empty folder for the program's data, removed with its content
// when the object goes.
class DataFolder : public test_support::TempFolder {
public:
    DataFolder() : TempFolder("scenario") {}
    // The file's content; "" when it is missing.
    [[nodiscard]] std::string Read(const std::string& name) const;
};

struct SceneStep {
    std::string step;  // "begin level_01 (through Loading: true; continuing: false)"
    bool canStartLevel = false;
    bool finishLoadScene = false;
    bool isLoading = false;
    float timeScale = 0;
    double time = 0;  // unscaled seconds
};

class HostRun {
public:
    // Runs `stealth --headless --log-level debug --content CONTENT --data
    // DATA ARGS...` (CONTENT: the demo content unless given) and waits for it
    // to end. STEALTH_DATA_DIR names DATA too, so that a run that ignored
    // --data still keeps off the user's own folder.
    HostRun(const DataFolder& data, const std::vector<std::string>& args,
            const std::filesystem::path& content = STEALTH_CONTENT_DIR);

    [[nodiscard]] int ExitCode() const { return exitCode_; }
    [[nodiscard]] bool Printed(const std::string& line) const;
    // The scene-change steps with their flags, in order.
    [[nodiscard]] std::vector<SceneStep> Steps() const;
    // The index of the first line equal to `line` at or after `from`; -1 when none.
    [[nodiscard]] int Find(const std::string& line, int from = 0) const;
    // The same for the first line beginning with `prefix`.
    [[nodiscard]] int FindStarting(const std::string& prefix, int from = 0) const;
    // The same for the first line ending with `suffix`.
    [[nodiscard]] int FindEnding(const std::string& suffix, int from = 0) const;
    // The same for the first line containing `text`.
    [[nodiscard]] int FindContaining(const std::string& text, int from = 0) const;
    // The 16 hex digits of the first "stealth: digest " line; "" when none.
    [[nodiscard]] std::string Digest() const;
    // Where the local player stood at the end, from "stealth: local player
    // at X Y Z"; false when the run printed no such line.
    [[nodiscard]] bool EndPlace(float& x, float& z) const;
    [[nodiscard]] int LineCount() const { return static_cast<int>(lines_.size()); }
    // Line `index` (0 <= index < LineCount()).
    [[nodiscard]] const std::string& Line(int index) const {
        return lines_[static_cast<std::size_t>(index)];
    }

private:
    std::vector<std::string> lines_;
    int exitCode_ = -1;
};

// One key held over a span of frames.
struct KeyHold {
    const char* key;
    int from;  // frame pressed
    int to;    // frame released
};

// Writes an input file `fileName` into `data` that holds each key over its
// frames, and returns its path.
std::string WriteKeyHolds(const DataFolder& data, const std::string& fileName,
                          std::initializer_list<KeyHold> holds);

// The path of the committed input file `name` of the scenario tests
// (tests/scenarios/inputs/ of the source tree).
std::string ScenarioInput(const std::string& name);

// The first line beginning with `prefix` of the digest text that a run wrote
// into `data` with --digest-text `fileName`; "" when there is none.
std::string DigestLine(const DataFolder& data, const std::string& fileName,
                       const std::string& prefix);

// A guard's change of state as the run logged it ("Guard state: NAME is
// STATE at T s").
struct StateChange {
    std::string guard;
    std::string state;
    double time = 0;  // scaled seconds
    int line = 0;     // of the run's output
};

// Every state change the run logged, in order.
[[nodiscard]] std::vector<StateChange> StateChanges(const HostRun& run);

// The first change of `guard` to `state` at or after line `from`.
[[nodiscard]] std::optional<StateChange> FirstChange(const std::vector<StateChange>& changes,
                                                     const std::string& guard,
                                                     const std::string& state, int from = 0);

// A character's line of a run's digest text (--digest-text): where it
// ended, its health and its flags (dead, stunned, hidden, battle mode; '-'
// where not: "DS--").
struct CharacterEnd {
    float x = 0;
    float y = 0;
    float z = 0;
    float health = 0;
    std::string flags;
};

// The line of the character `name` in `digestText`; empty when it has none.
[[nodiscard]] std::optional<CharacterEnd> CharacterAtEnd(const std::string& digestText,
                                                         const std::string& name);

}  // namespace scenario
