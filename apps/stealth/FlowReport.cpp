/*
 * Builds an account of the run out of the log's own lines. The constructor joins the log as a
 * sink; Write then counts warnings and errors, and asks first play_ and then Translate for a
 * sentence, which it keeps with the clock's unscaled time. Print sets out these moments, the open
 * scenes and the counts, and ends with the summary of play_. Messages are recognised by their
 * exact wording, so a log text changed elsewhere loses its sentence without any error. The world
 * is held by reference and must outlive the report.
 */
#include "apps/stealth/FlowReport.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "game/ai/security/SecurityManager.h"

namespace stealth {

namespace {

constexpr std::string_view kSceneChange = "Scene change: ";

// The text between `prefix` and the next " [" (the flags) or the end.
std::string After(std::string_view message, std::string_view prefix) {
    // Goes by the length of `prefix` alone, so the caller must have checked that the message
    // starts with it. "Scene change: Loading added [x]" gives "Loading added".
    std::string_view rest = message.substr(prefix.size());
    if (const auto flags = rest.find(" ["); flags != std::string_view::npos) {
        rest = rest.substr(0, flags);
    }
    return std::string(rest);
}

// When `end` does not occur, find gives npos and min brings it down to the full length. With " "
// as the end, "Level1 loaded" gives "Level1", and "Level1" comes back whole.
std::string UpTo(std::string_view text, std::string_view end) {
    return std::string(text.substr(0, std::min(text.find(end), text.size())));
}

// `text` cut to `limit` bytes without splitting a UTF-8 character.
std::string Cut(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    std::size_t end = limit;
    // UTF-8 continuation bytes have 10 as their top bits. With a limit of 300 and a three-byte
    // character at 299 to 301, text[300] is such a byte, so the cut moves back to 299 and drops
    // the whole character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    // The dots come on top of the limit, so the result can be three bytes longer than it.
    return std::string(text.substr(0, end)) + "...";
}

}  // namespace

std::string LoadedSceneNames(const engine::World& world) {
    std::string names;
    for (const engine::Scene* scene : world.LoadedScenes()) {
        names += (names.empty() ? "" : ", ") + scene->Name();
    }
    return names;
}

// The log refers to this very object from here on, so the destructor has to take it out again, and
// the class cannot be copied.
FlowReport::FlowReport(const engine::World& world) : world_(world) {
    engine::Debug::AddSink(*this);
}

FlowReport::~FlowReport() {
    engine::Debug::RemoveSink(*this);
}

void FlowReport::Write(const engine::LogEntry& entry) {
    const bool error = entry.level == engine::LogLevel::Error;
    if (error || entry.level == engine::LogLevel::Warning) {
        // The count of a repeated message stands for the entries held back.
        const std::size_t count = entry.repeats > 0 ? entry.repeats : 1;
        (error ? errors_ : warnings_) += count;
        // Both totals grow whether or not there is room for the line. shownCount_ grows only with
        // a shown line, so 12 single warnings leave 8 shown and "and 4 more" in Print.
        if (shownWarnings_.size() < kMaxWarningsShown) {
            shownWarnings_.push_back(Cut((error ? "error: " : "") + entry.message, kMaxLineBytes));
            shownCount_ += count;
        }
    }
    if (entry.repeats > 0) {
        return;  // a moment is told once
    }
    // The play's lines first: it also notes that a level was prepared.
    std::string text = play_.Translate(entry.message);
    // play_ can also return nothing for a message it has taken note of, so an empty text still has
    // to go through the rules here.
    if (text.empty()) {
        text = Translate(entry.message);
    }
    if (text.empty()) {
        return;
    }
    // The earliest moments are kept and later ones only counted. play_ has already seen the
    // message at this point, so its summary also covers what is left out here.
    if (moments_.size() >= kMaxMoments) {
        ++momentsLeftOut_;
        return;
    }
    moments_.push_back({world_.GetClock().UnscaledTime(), Cut(text, kMaxLineBytes)});
}

// Gets the step without its prefix and flags, which After has removed. The numbers 6 and 8 are the
// lengths of "begin " and "loading ", so they change with those words.
std::string FlowReport::TranslateSceneChange(std::string_view step) const {
    if (step.starts_with("begin ")) {
        const std::string name = UpTo(step.substr(6), " ");
        // A begin that does not go through the loading screen is told as the way to the main menu,
        // without using the name.
        if (step.find("through Loading: true") != std::string_view::npos) {
            return "The game sets off for " + name +
                   " through the loading screen; the time stands still and the sound fades.";
        }
        return "The game sets off for the main menu; the time stands still and the sound fades.";
    }
    if (step.ends_with(" loaded as the only scene")) {
        return "The " + UpTo(step, " ") + " scene is open.";
    }
    // Case tells two steps apart: "Loading added" is about the loading screen itself, "loading "
    // about the scene that opens behind it.
    if (step.starts_with("Loading added")) {
        return "The loading screen is up.";
    }
    if (step.starts_with("loading ")) {
        return UpTo(step.substr(8), " ") + " loads behind the loading screen.";
    }
    if (step == "FinishLoadScene set") {
        return "The level is ready behind the loading screen, which waits for its start button.";
    }
    if (step == "the start button was pressed") {
        return "The start button was pressed: the loading screen goes and the level runs.";
    }
    if (step == "checkpoint restore finished") {
        return "The level's checkpoint was restored.";
    }
    return {};
}

std::string FlowReport::Translate(std::string_view message) const {
    constexpr auto npos = std::string_view::npos;
    // Every scene change ends here, also one without a sentence of its own, so the rules below
    // never see that prefix.
    if (message.starts_with(kSceneChange)) {
        return TranslateSceneChange(After(message, kSceneChange));
    }
    struct Rule {
        std::string_view starts;
        std::string_view text;
    };
    static constexpr Rule kRules[] = {
        {"Boot: first launch", "First launch of this installation: straight into level 1."},
        {"Boot: the main menu", "Not the first launch: the boot scene opens the main menu."},
        {"Level driver: brief", "The game is paused: the brief panel comes up."},
        {"Level driver: resume", "The game resumes."},
        {"Level driver: exit", "The player leaves the level for the main menu."},
        {"Mission: complete", "The mission is complete."},
        {"Mission: failed", "The mission has failed."},
        {"You Win!", "The level is won: progress recorded, its checkpoint deleted."},
        {"You Lost!", "The level is lost."},
        {"Show Win", "The win panel is asked for."},
        {"Show Lose", "The lose panel is asked for."},
        {"Save manager: checkpoint", "A checkpoint was written."},
        {"Attempted to load another scene",
         "A second scene change was asked for while one ran; it was dropped."},
    };
    // The first match wins, so a rule whose beginning is part of a longer one would have to stand
    // after it. Messages that must also be judged by their middle or end are left to the tests
    // below.
    for (const Rule& rule : kRules) {
        if (message.starts_with(rule.starts)) {
            return std::string(rule.text);
        }
    }
    if (message.starts_with("Panels: ")) {
        if (message.ends_with(" shown (the win panel)")) {
            return "The win panel comes up.";
        }
        if (message.ends_with(" shown (the lose panel)")) {
            return "The lose panel comes up.";
        }
        return {};
    }
    if (message.starts_with("The scene ") && message.find(" could not be loaded; ") != npos) {
        // 10 is the length of "The scene ". From "The scene Level2 could not be loaded; ..." this
        // takes "Level2", and the end of the message then decides between the two outcomes.
        const std::string scene = UpTo(message.substr(10), " ");
        return message.ends_with("the game goes back to the main menu")
                   ? scene + " could not be loaded: the game falls back to the main menu."
                   : scene + " could not be loaded: the open scenes stay as they were.";
    }
    if (message.starts_with("Level driver: ") &&
        message.find("already ending") != std::string_view::npos) {
        return "Another ending was asked for and ignored: a level ends once.";
    }
    if (message.starts_with("Level driver: ") && message.ends_with("prepared and announced")) {
        return "The level is prepared: its player stands ready.";
    }
    // Empty means not worth telling; Write then keeps no moment for the message.
    return {};
}

// Changes nothing in the report, so it can be called more than once. The moments come out in the
// order in which they were logged.
void FlowReport::Print(std::FILE* out) const {
    std::fputs("What happened:\n", out);
    if (moments_.empty()) {
        std::fputs("  nothing worth telling.\n", out);
    }
    for (const Moment& moment : moments_) {
        std::fprintf(out, "  %6.1f s  %s\n", moment.time, moment.text.c_str());
    }
    if (momentsLeftOut_ > 0) {
        std::fprintf(out, "  ... and %zu more moments\n", momentsLeftOut_);
    }
    const std::string scenes = Cut(LoadedSceneNames(world_), kMaxLineBytes);
    std::fprintf(out, "In the end, after %.1f s: %s open; %zu warning(s), %zu error(s).\n",
                 world_.GetClock().UnscaledTime(), scenes.empty() ? "no scene" : scenes.c_str(),
                 warnings_, errors_);
    for (const std::string& warning : shownWarnings_) {
        std::fprintf(out, "  - %s\n", warning.c_str());
    }
    // Compares entries, not lines: a shown line that stands for 5 repeats covers all 5, and they
    // are not listed as missing.
    if (const std::size_t all = warnings_ + errors_; all > shownCount_) {
        std::fprintf(out, "  - ... and %zu more\n", all - shownCount_);
    }
    const SecurityManager* security = SecurityManager::Instance();
    // -1 stands for "no security manager"; Summarise then leaves out the final level.
    play_.Summarise(out, security != nullptr ? security->AlertLevel : -1.0f);
}

}  // namespace stealth
