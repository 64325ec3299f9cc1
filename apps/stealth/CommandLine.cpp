/*
 * Turns the program's arguments into a CommandLine, reading from left to right and stopping at the
 * first bad one. Parse handles the plain flags itself and passes other arguments, each with the
 * one after it, to ValueOption, which tries the text options first and then the numbers and named
 * values. The small readers return false on bad text, and Refuse turns that into a message on
 * stderr and an exit code. Fields set before an error keep their new values, so the result is
 * complete only after a return of 0.
 */
#include "apps/stealth/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

namespace stealth {

namespace {

// Must differ from 0 and 1, which ValueOption returns for "read" and "not one of mine", so that
// Parse can tell a refused value from both.
constexpr int kUsageError = 2;

// The whole text must be one decimal int: "12" and "-5" pass, while "", "+5", "12x" and a number
// too large for int fail. A failure can still change `out`: "12x" leaves 12 in it.
bool ParseInt(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size();
}

// The comparison is exact, case included, so "Info" is refused. `out` keeps its value when no name
// matches.
bool ParseLevel(std::string_view text, engine::LogLevel& out) {
    constexpr std::pair<std::string_view, engine::LogLevel> kLevels[] = {
        {"debug", engine::LogLevel::Debug},
        {"info", engine::LogLevel::Info},
        {"warning", engine::LogLevel::Warning},
        {"error", engine::LogLevel::Error}};
    for (const auto& [name, level] : kLevels) {
        if (text == name) {
            out = level;
            return true;
        }
    }
    return false;
}

// Seconds, finite and >= 0 ("nan" would act at once, "inf" never).
bool ParseSeconds(std::string_view text, float& out) {
    // Read into a local first, so that a refused value leaves `out` as it was.
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan", so the finite test is needed beside the sign test: nan <
    // 0 is false and would let a nan through.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0) {
        return false;
    }
    out = value;
    return true;
}

// "WIDTHxHEIGHT", each 64..16384.
bool ParseSize(std::string_view text, int& width, int& height) {
    const auto x = text.find('x');
    int w = 0;
    int h = 0;
    // "1280x720" splits at the first 'x' into 1280 and 720; in "1280x720x2" the second part is
    // "720x2", which ParseInt refuses. The npos test must come first, since x + 1 would otherwise
    // wrap round to 0 and read the whole text as the height.
    if (x == std::string_view::npos || !ParseInt(text.substr(0, x), w) ||
        !ParseInt(text.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

// "win", "lose", "win@5", "lose@0.5"; the seconds as ParseSeconds reads them.
bool ParseMissionEnd(std::string_view text, FlowDriver::MissionEnd& out) {
    const auto at = text.find('@');
    // Without an '@' the position is npos, and substr then takes the whole text, so a bare "win"
    // needs no case of its own.
    const std::string_view which = text.substr(0, at);
    if (which != "win" && which != "lose") {
        return false;
    }
    out.win = which == "win";
    // With no '@' the caller's afterSeconds stays as it is. "win@" fails, because ParseSeconds
    // finds no number in the empty rest.
    return at == std::string_view::npos || ParseSeconds(text.substr(at + 1), out.afterSeconds);
}

// Returns the exit code so that a caller can report and return in one expression. The length is
// passed to "%.*s" because a string_view need not end in a zero.
int Refuse(const char* what, std::string_view value) {
    std::fprintf(stderr, "stealth: %s, not '%.*s'\n", what, static_cast<int>(value.size()),
                 value.data());
    return kUsageError;
}

// The options whose value is a text kept as it is: a folder, a file or a
// scene name. An empty one is refused, as it would silently stand for the
// default (the user's own data folder, the boot scene).
std::string* TextOption(std::string_view arg, CommandLine& out) {
    // The pointers lead into `out`, so ValueOption can store any of these texts through one path.
    // A null result means that `arg` is not a text option, which is no error yet.
    const std::pair<std::string_view, std::string*> kTexts[] = {
        {"--screenshot", &out.screenshot}, {"--data", &out.data},   {"--scene", &out.scene},
        {"--content", &out.content},       {"--input", &out.input}, {"--record", &out.record},
        {"--digest-text", &out.digestText}};
    for (const auto& [name, slot] : kTexts) {
        if (arg == name) {
            return slot;
        }
    }
    return nullptr;
}

// An option with a value; kUsageError after a message when the value is bad,
// 1 when `arg` is none of them, 0 when it was read.
int ValueOption(std::string_view arg, std::string_view value, CommandLine& out) {
    if (std::string* text = TextOption(arg, out)) {
        if (value.empty()) {
            std::fprintf(stderr, "stealth: %.*s needs a value, not an empty one\n",
                         static_cast<int>(arg.size()), arg.data());
            return kUsageError;
        }
        *text = std::string(value);
        return 0;
    }
    if (arg == "--frames") {
        // Tells a given 60 from the default 60, which the number alone cannot show.
        out.framesGiven = true;
        return ParseInt(value, out.frames) && out.frames >= 0
                   ? 0
                   : Refuse("--frames needs a number >= 0", value);
    }
    if (arg == "--seed") {
        return ParseInt(value, out.seed) ? 0 : Refuse("--seed needs a number", value);
    }
    if (arg == "--window") {
        return ParseSize(value, out.windowWidth, out.windowHeight)
                   ? 0
                   : Refuse("--window needs WIDTHxHEIGHT, each 64 to 16384", value);
    }
    if (arg == "--memory-every") {
        // ParseSeconds lets 0 pass, but in this field 0 stands for never, so it is refused here.
        return ParseSeconds(value, out.memoryEvery) && out.memoryEvery > 0
                   ? 0
                   : Refuse("--memory-every needs SECONDS (finite, > 0)", value);
    }
    if (arg == "--random-input") {
        // The field is optional, so the number goes through a plain int. A seed of 0 then counts
        // as given, unlike an absent one.
        int seed = 0;
        if (!ParseInt(value, seed)) {
            return Refuse("--random-input needs a seed (a number)", value);
        }
        out.randomInput = seed;
        return 0;
    }
    if (arg == "--log-level") {
        return ParseLevel(value, out.logLevel)
                   ? 0
                   : Refuse("--log-level needs debug, info, warning or error", value);
    }
    if (arg == "--dev-end") {
        // Starts from the defaults of MissionEnd, so "lose" alone means a loss after 3 seconds. It
        // is copied to the options only after a full read, as ParseMissionEnd can set `win` and
        // then fail on the seconds.
        FlowDriver::MissionEnd end;
        if (!ParseMissionEnd(value, end)) {
            return Refuse("--dev-end needs win or lose, optionally @SECONDS (finite, >= 0)", value);
        }
        out.flow.end = end;
        return 0;
    }
    if (arg == "--dev-kill") {
        float seconds = 0.0F;
        if (!ParseSeconds(value, seconds)) {
            return Refuse("--dev-kill needs SECONDS (finite, >= 0)", value);
        }
        // 0 is a valid time here: the optional then holds a value, and the damage falls as soon as
        // there is a local player.
        out.flow.killAfter = seconds;
        return 0;
    }
    // No option matched, so nothing was stored; Parse reports the argument.
    return 1;
}

}  // namespace

// Writes to stdout, even when Parse calls it after an error whose message went to stderr. puts
// adds the final newline, which is why the text ends without one.
void CommandLine::PrintUsage() {
    std::puts(
        "usage: stealth [--headless] [--frames N] [--data DIR] [--scene NAME] [--seed N]\n"
        "               [--content DIR] [--input FILE] [--screenshot FILE] [--record FILE]\n"
        "               [--log-level LEVEL] [--press-start] [--press-menu] [--continue]\n"
        "               [--new-game] [--random-input SEED] [--memory-every SECONDS]\n"
        "               [--window WIDTHxHEIGHT]\n"
        "               [--dev-end win|lose[@SECONDS]] [--dev-kill SECONDS]\n"
        "               [--touch-controls] [--mouse-touch] [--digest-text FILE]\n"
        "  --headless      run without a window (the default when there is no display)\n"
        "  --frames N      frames to run, then exit (headless: frames of 1/30 s, default 60;\n"
        "                  in a window: until it is closed unless given)\n"
        "  --data DIR      folder for settings, progress and saves\n"
        "                  (default: $STEALTH_DATA_DIR, else the user's data folder)\n"
        "  --scene NAME    start in this scene of the build list instead of the boot scene\n"
        "  --seed N        seed of the shared random generator (default 0)\n"
        "  --content DIR   authored content folder (default: $STEALTH_CONTENT_DIR, else the\n"
        "                  content folder of the source tree)\n"
        "  --input FILE    replay the timed input events of FILE (a recorded input file),\n"
        "                  frame by frame from the first frame\n"
        "  --screenshot F  in a window, run --frames frames of 1/30 s and write the last as a\n"
        "                  PNG file F\n"
        "  --record FILE   in a window, write the session's input to FILE when it ends (for\n"
        "                  --input; a headless replay takes the screen size it was made on)\n"
        "  --window WxH    the window's size when it opens (default 1280x720)\n"
        "  --log-level L   the console's level: debug, info (default), warning, error;\n"
        "                  debug shows every step of scene changes with the flags\n"
        "  --press-start   press the loading screen's start button once the level is ready\n"
        "  --press-menu    press the end panel's menu button once a win or lose panel shows\n"
        "  --continue      in the main menu, continue as its continue button does: the level\n"
        "                  saved last opens with its checkpoint restored\n"
        "  --new-game      whenever the main menu shows, start a new game as its play button\n"
        "                  does\n"
        "  --random-input S headless, seeded random play: keys, mouse moves and buttons\n"
        "                  pressed and released as a restless player would (seed S)\n"
        "  --memory-every S headless, print the resident memory every S seconds of frames\n"
        "                  (\"stealth: memory at frame F: resident R KiB, peak P KiB\")\n"
        "  --dev-end W     development aid: the level's mission succeeds (win) or fails\n"
        "                  (lose) SECONDS of play after the level starts (default 3)\n"
        "  --dev-kill S    development aid: the local player takes lethal damage S seconds\n"
        "                  of play after the level starts\n"
        "  --touch-controls show the on-screen sticks and buttons from the start (they also\n"
        "                  appear at the first touch)\n"
        "  --mouse-touch   in a window, the left mouse button acts as one finger on the\n"
        "                  touch controls (implies --touch-controls)\n"
        "  --digest-text F write the text the run's closing digest line is made from to F\n"
        "  --help          this text\n"
        "Values may not be empty.");
}

// Starts at 1 because argv[0] is not an option. When an option is given twice the later one wins:
// "--seed 1 --seed 2" leaves 2.
int CommandLine::Parse(int argc, char** argv, CommandLine& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Ends the parse at once, so arguments after --help are not looked at. The -1 keeps this
        // apart from 0, which tells the caller to go on.
        if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return -1;
        }
        if (arg == "--touch-controls" || arg == "--mouse-touch") {
            // The `||` keeps what an earlier argument set: in "--mouse-touch --touch-controls" the
            // second flag must not clear mouseTouch.
            out.mouseTouch = out.mouseTouch || arg == "--mouse-touch";
            out.touchControls = true;
            continue;
        }
        if (arg == "--headless" || arg == "--press-start" || arg == "--press-menu" ||
            arg == "--continue" || arg == "--new-game") {
            out.headless = out.headless || arg == "--headless";
            out.flow.newGame = out.flow.newGame || arg == "--new-game";
            out.flow.pressContinue = out.flow.pressContinue || arg == "--continue";
            out.flow.pressStart = out.flow.pressStart || arg == "--press-start";
            out.flow.pressMenu = out.flow.pressMenu || arg == "--press-menu";
            continue;
        }
        // An option in last place has no value and counts as 1, so it is reported together with
        // the unknown ones. A value may begin with a dash, as in "--seed -5".
        const int read = i + 1 < argc ? ValueOption(arg, argv[i + 1], out) : 1;
        if (read == 1) {
            std::fprintf(stderr, "stealth: unknown or incomplete argument '%s'\n", argv[i]);
            PrintUsage();
            return kUsageError;
        }
        // ValueOption has already printed the reason, so the usage is not added.
        if (read != 0) {
            return read;
        }
        // Steps over the value just used; the loop's own ++i then moves to the next option.
        ++i;
    }
    return 0;
}

}  // namespace stealth
