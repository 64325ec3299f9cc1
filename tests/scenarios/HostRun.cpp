/*
 * Runs the host program headless through the shell, keeps everything it prints as a list of lines,
 * and lets the scenario tests search that list. The constructor does all the running, so the exit
 * code and the log are complete once it returns. Line indices tie the searches together: a result
 * of one search, or the line stored in a state change, serves as the start of the next, which is
 * how tests prove order. Other helpers write input files and pick values out of the digest text.
 */
#include "tests/scenarios/HostRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace scenario {

namespace {

// Single quotes around an argument, for the shell.
std::string Quoted(const std::string& arg) {
    // A quote cannot be escaped inside single quotes, so each one closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : arg) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

}  // namespace

std::string DataFolder::Read(const std::string& name) const {
    // A file that is missing or cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(Path() / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

HostRun::HostRun(const DataFolder& data, const std::vector<std::string>& args,
                 const std::filesystem::path& content) {
    // The data folder is given both as an environment variable and as an option, so the run stays
    // inside the test's own folder. The caller's arguments follow the fixed ones.
    std::string command = "STEALTH_DATA_DIR=" + Quoted(data.Path().string()) + " " +
                          Quoted(STEALTH_HOST_BINARY) + " --headless --log-level debug" +
                          " --content " + Quoted(content.string()) + " --data " +
                          Quoted(data.Path().string());
    for (const std::string& arg : args) {
        command += " " + Quoted(arg);
    }
    // popen reads only standard output; this sends the error stream into the same pipe, so
    // messages of both can be searched.
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return;
    }
    std::array<char, 4096> buffer{};
    std::string pending;
    // fgets returns at most 4095 characters, so a longer line arrives in pieces: one of 5000 comes
    // as 4095 and then the rest. The pieces gather in pending until a newline ends the line.
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
        pending += buffer.data();
        if (!pending.empty() && pending.back() == '\n') {
            pending.pop_back();
            lines_.push_back(pending);
            pending.clear();
        }
    }
    // Output that stops without a newline still counts as a last line.
    if (!pending.empty()) {
        lines_.push_back(pending);
    }
    // pclose waits for the process to end, so it comes after the output is read to its end. A
    // shell that did not exit normally gives -1.
    const int status = ::pclose(pipe);
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HostRun::Printed(const std::string& line) const {
    return Find(line) >= 0;
}

// The search includes the line from itself and gives -1 when nothing matches. from must not be
// negative, so a test checks one result before it passes it on as the next start.
int HostRun::Find(const std::string& line, int from) const {
    for (int i = from; i < static_cast<int>(lines_.size()); ++i) {
        if (lines_[static_cast<std::size_t>(i)] == line) {
            return i;
        }
    }
    return -1;
}

int HostRun::FindStarting(const std::string& prefix, int from) const {
    for (int i = from; i < static_cast<int>(lines_.size()); ++i) {
        if (lines_[static_cast<std::size_t>(i)].starts_with(prefix)) {
            return i;
        }
    }
    return -1;
}

int HostRun::FindEnding(const std::string& suffix, int from) const {
    for (int i = from; i < static_cast<int>(lines_.size()); ++i) {
        if (lines_[static_cast<std::size_t>(i)].ends_with(suffix)) {
            return i;
        }
    }
    return -1;
}

int HostRun::FindContaining(const std::string& text, int from) const {
    for (int i = from; i < LineCount(); ++i) {
        if (Line(i).find(text) != std::string::npos) {
            return i;
        }
    }
    return -1;
}

// Gives an empty string when the run printed no digest line, so two runs without one would compare
// equal; tests check the length as well.
std::string HostRun::Digest() const {
    const std::string prefix = "stealth: digest ";
    const int line = FindStarting(prefix);
    return line < 0 ? std::string() : Line(line).substr(prefix.size());
}

bool HostRun::EndPlace(float& x, float& z) const {
    const int line = FindStarting("stealth: local player at ");
    float y = 0;
    // The height is read only to reach z. Without such a line, x and z keep the caller's values.
    return line >= 0 &&
           std::sscanf(Line(line).c_str(), "stealth: local player at %f %f %f", &x, &y, &z) == 3;
}

std::vector<SceneStep> HostRun::Steps() const {
    // A line ending in "begin level_01 [CanStartLevel=true FinishLoadScene=false IsLoading=true
    // timeScale=1 t=0.5]" gives that text, the three flags, 1 and 0.5. Lines that do not fit the
    // whole pattern are skipped.
    static const std::regex kStep(
        R"(^debug: Scene change: (.*) \[CanStartLevel=(\w+) FinishLoadScene=(\w+) )"
        R"(IsLoading=(\w+) timeScale=([0-9.]+) t=([0-9.]+)\]$)");
    std::vector<SceneStep> steps;
    for (const std::string& line : lines_) {
        std::smatch match;
        if (std::regex_match(line, match, kStep)) {
            steps.push_back({match[1], match[2] == "true", match[3] == "true", match[4] == "true",
                             std::stof(match[5]), std::stod(match[6])});
        }
    }
    return steps;
}

std::string WriteKeyHolds(const DataFolder& data, const std::string& fileName,
                          std::initializer_list<KeyHold> holds) {
    const std::string file = (data.Path() / fileName).string();
    std::ofstream out(file);
    out << R"({ "format": "stealth-input", "version": 1, "events": [)";
    const char* separator = "";
    for (const KeyHold& hold : holds) {
        // A hold from frame 10 to 40 becomes two events, down at 10 and up at 40. Events follow
        // the order of the holds and are not sorted by frame; the key is written without escaping.
        out << separator << R"({ "frame": )" << hold.from << R"(, "type": "key", "key": ")"
            << hold.key << R"(", "down": true }, { "frame": )" << hold.to
            << R"(, "type": "key", "key": ")" << hold.key << R"(", "down": false })";
        separator = ", ";
    }
    out << "] }";
    return file;
}

std::string ScenarioInput(const std::string& name) {
    // The inputs lie in a sibling of the test data folder. parent_path only steps up if the
    // configured path has no slash at its end.
    return (std::filesystem::path(STEALTH_TEST_DATA_DIR).parent_path() / "scenarios" / "inputs" /
            name)
        .string();
}

std::string DigestLine(const DataFolder& data, const std::string& fileName,
                       const std::string& prefix) {
    std::istringstream text(data.Read(fileName));
    std::string line;
    while (std::getline(text, line)) {
        if (line.starts_with(prefix)) {
            return line;
        }
    }
    return "";
}

std::vector<StateChange> StateChanges(const HostRun& run) {
    // The greedy first group allows names with spaces: "Guard 2 is Attack at 12.5 s" splits into
    // "Guard 2", "Attack" and 12.5.
    static const std::regex pattern(R"(debug: Guard state: (.+) is (\w+) at ([0-9.]+) s)");
    std::vector<StateChange> changes;
    for (int i = 0; i < run.LineCount(); ++i) {
        std::smatch m;
        if (std::regex_match(run.Line(i), m, pattern)) {
            changes.push_back({m[1].str(), m[2].str(), std::stod(m[3].str()), i});
        }
    }
    return changes;
}

std::optional<StateChange> FirstChange(const std::vector<StateChange>& changes,
                                       const std::string& guard, const std::string& state,
                                       int from) {
    for (const StateChange& change : changes) {
        // from is a line of the log, not a position in the vector, and a change on that very line
        // counts. Log order makes the first match the earliest.
        if (change.guard == guard && change.state == state && change.line >= from) {
            return change;
        }
    }
    return std::nullopt;
}

std::optional<CharacterEnd> CharacterAtEnd(const std::string& digestText, const std::string& name) {
    // The flags must be exactly four characters, such as "DS--"; a line with any other form is
    // passed over as if the character were absent.
    static const std::regex pattern(
        R"(character (.+) pos (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) rot \S+ \S+ \S+ \S+ )"
        R"(health (-?[0-9.]+) armor -?[0-9.]+ flags ([-DSHB]{4}))");
    std::istringstream lines(digestText);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, pattern) && m[1].str() == name) {
            return CharacterEnd{std::stof(m[2].str()), std::stof(m[3].str()), std::stof(m[4].str()),
                                std::stof(m[5].str()), m[6].str()};
        }
    }
    return std::nullopt;
}

}  // namespace scenario
